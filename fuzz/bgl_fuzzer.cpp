// bgldump's reader: any bytes as a BGL file, listed in full and as a
// summary. Every problem is a line of the listing's check; a crash, a
// sanitizer finding, an exception, or a problem outside the file is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tools/bgldump/bgl_dump.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const zeb::bgl::DumpResult full = zeb::bgl::dump_bgl(bytes, "F.bgl", false);
    const zeb::bgl::DumpResult summary = zeb::bgl::dump_bgl(bytes, "F.bgl", true);
    // Both walks read the same file: they find the same problems.
    if (zeb::bgl::problem_lines("F.bgl", full.problems) != zeb::bgl::problem_lines("F.bgl", summary.problems)) {
        std::fprintf(stderr, "bgl fuzzer: the listing and the summary find different problems\n");
        std::abort();
    }
    return 0;
}
