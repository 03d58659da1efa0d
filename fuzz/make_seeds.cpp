// Writes the seed corpora of the fuzz targets: one file per feature package
// and per kind of "remove.lst" line; the BGL files the converter makes of
// each feature package; the text zebdump makes of each, and the sample text.
// Usage: make_seeds CONVERSION_DIR EXCLUSION_DIR BGL_DIR TEXT_DIR SAMPLE_TEXT
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "converter/conversion.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "fuzz/fuzz_input.hpp"
#include "platform/files.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/support/memory_folder.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

using namespace std::literals;

struct ListSeed {
    const char* name;
    std::string_view text;  // may hold NUL bytes
};

const ListSeed kLists[] = {
    {"plain", "[Bay/Bay Area]\r\nakSfO\r\nvSFO\r\nnHWD\r\n[Other/Elsewhere]\r\naKOAK\r\n"sv},
    {"short-and-long", "[bay/x]\na\naAB\naABCDEFG\nA KSFO\nv \nn\n"sv},
    {"no-slash", "[bay]\naKSFO\n[objects\nvSFO"sv},
    {"empty-name", "[/every section]\naKSFO\n"sv},
    {"long-name", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ/description longer than twenty-four]\naKSFO\n"sv},
    {"nul", "[bay/x]\naKS\0FO\n[b\0ay/x]\naKSFO\n"sv},
    {"ctrl-z", "[bay/x]\naKSFO\n\x1a" "aKOAK\n"sv},
    {"wildcards", "[K*/owned]\n[KSF?/owned]\n[*/all]\n"sv},
};

void write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

// The converter's files of a package, without exclusions; none when it
// refuses the package or stops.
std::vector<std::pair<std::string, zeb::Bytes>> converted(const zeb::Bytes& package) {
    zeb::BinaryReader reader(package);
    zeb::testing::MemoryFolder folder;
    zeb::NullConsole quiet;
    zeb::ExclusionLists none;
    zeb::Conversion c(reader, none, folder, quiet, quiet, "T");
    try {
        zeb::run_passes(c);
    } catch (...) {
        return {};
    }
    std::vector<std::pair<std::string, zeb::Bytes>> files;
    for (const char* n : {"1", "3", "4"}) files.emplace_back(n, folder.file(std::string("T-zeb") + n + ".bgl"));
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: make_seeds CONVERSION_DIR EXCLUSION_DIR BGL_DIR TEXT_DIR SAMPLE_TEXT\n");
        return 1;
    }
    try {
        for (const auto& feature : zeb::robustness::feature_packages()) {
            const zeb::Bytes input = zeb::fuzz::join_input(feature.exclusion_list, feature.package.bytes());
            write(std::string(argv[1]) + "/" + feature.name, std::string(input.begin(), input.end()));
            if (!feature.exclusion_list.empty())
                write(std::string(argv[2]) + "/" + feature.name, feature.exclusion_list);
            for (const auto& [number, bgl] : converted(feature.package.bytes()))
                write(std::string(argv[3]) + "/" + feature.name + "-zeb" + number, std::string(bgl.begin(), bgl.end()));
            const zeb::text::ParsedPackage parsed = zeb::text::parse_package(feature.package.bytes());
            write(std::string(argv[4]) + "/" + feature.name,
                  zeb::text::package_to_text(parsed.text, feature.name + ".zeb", parsed.damage));
        }
        zeb::ReadFailure failure;
        const std::optional<std::string> sample = zeb::read_ordinary_file(argv[5], failure);
        if (!sample) throw std::runtime_error(std::string("cannot read ") + argv[5] + ": " + failure.reason);
        write(std::string(argv[4]) + "/sample", *sample);
        for (const auto& list : kLists) {
            write(std::string(argv[2]) + "/" + list.name, std::string(list.text));
        }
        std::string line(300, 'a');
        write(std::string(argv[2]) + "/long-line", "[bay/x]\n" + line + "\n" + line);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
