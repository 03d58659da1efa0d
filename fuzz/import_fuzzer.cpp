// zebimport's readers over any bytes, as one source file (gzipped or not,
// of any of the formats): an unknown format, a version not read and a file
// that cannot be read are the expected refusals; a crash, a sanitizer
// finding, a timeout or any other exception is a finding. What is read
// becomes a package text that zebpack reads to the same package, with every
// record inside the text's bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/zebimport/import_report.hpp"
#include "tools/zebimport/package_mapping.hpp"
#include "tools/zebimport/source_readers.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "import fuzzer: %s\n", what);
    std::abort();
}

// The input's file, made once per process and rewritten for each input.
const std::string& input_path() {
    static const std::string path = [] {
        char name[] = "/tmp/import-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) finding("no scratch file");
        close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeb::import;
    std::FILE* f = std::fopen(input_path().c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) finding("cannot write the input's file");

    std::FILE* warnings = std::fopen("/dev/null", "w");
    ImportRun run({}, warnings);
    try {
        OpenedSource source = open_source(input_path());
        if (source.format == Format::ourairports_runways) return 0;  // needs its airports
        run.add_source({source.lines->path(), format_name(source), source.version_line});
        read_source(source, run);
    } catch (const SourceError&) {
        std::fclose(warnings);
        return 0;
    }
    std::fclose(warnings);
    MappedPackage mapped;
    try {
        mapped = map_package(run);
    } catch (const TooManyRecords&) {
        return 0;
    }
    const zeb::text::PackageText text{mapped.package, std::nullopt};
    const std::string written = opening_comment(run) + zeb::text::package_tables(text, {}, mapped.airport_names);
    try {
        if (zeb::text::text_to_package(written, "F.txt").package.bytes() != mapped.package.bytes())
            finding("the text zebimport writes packs to another package");
    } catch (const zeb::text::TextError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        finding("zebpack refuses the text zebimport writes");
    }
    return 0;
}
