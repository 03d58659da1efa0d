// Writes the feature packages (one per feature of the format, as the
// robustness tests and the fuzz seeds use them) into a folder, for
// bench/outputs.sh: NAME.zeb, NAME.lst (the "remove.lst" beside it, empty
// for none) and NAME.sections (the sections it is converted with, one a
// line).
// Usage: write_feature_packages DIR
#include <cstdio>
#include <exception>
#include <string>

#include "tests/robustness/feature_packages.hpp"

namespace {

bool write(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_feature_packages DIR\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        for (const auto& feature : zeb::robustness::feature_packages()) {
            const auto bytes = feature.package.bytes();
            std::string sections;
            for (const auto& s : feature.sections) sections += s + "\n";
            const std::string base = dir + "/" + feature.name;
            if (!write(base + ".zeb", bytes.data(), bytes.size()) ||
                !write(base + ".lst", feature.exclusion_list.data(), feature.exclusion_list.size()) ||
                !write(base + ".sections", sections.data(), sections.size())) {
                std::fprintf(stderr, "write_feature_packages: cannot write %s\n", base.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_feature_packages: %s\n", e.what());
        return 1;
    }
    return 0;
}
