// Writes the largest packages the converter accepts in its heaviest parts,
// in two shapes of the object section, each filling the 5323 entries of the
// Type 16 table with rows of about 8192 cells (about 217 MB of cells):
//   repeated-rows    one object over 2650 rows, each row the same list,
//                    beside full airport, VOR, NDB and ATIS sections;
//   one-row-objects  2661 objects of one full-width row each, every one with
//                    its own cell bytes, so that no row repeats.
// Usage: make_large_package OUTPUT.zeb [repeated-rows|one-row-objects]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "bench/large_packages.hpp"

namespace {

using zeb::bench::large_package;
using zeb::bench::one_row_objects_package;

const char* const kUsage = "usage: make_large_package OUTPUT.zeb [repeated-rows|one-row-objects]\n";

const char* const kHelp =
    "Writes the largest package the converter accepts, for the benchmarks.\n"
    "  repeated-rows    one object over 2650 rows beside full airport, VOR,\n"
    "                   NDB and ATIS sections (the default)\n"
    "  one-row-objects  2661 objects of one full-width row each\n"
    "  --help           show this text\n";

int refuse(const std::string& why) {
    std::fprintf(stderr, "make_large_package: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

// An argument that begins with "-" is an option, never an output's name
// ("./-x.zeb" names such a file).
int main(int argc, char** argv) {
    const char* output = nullptr;
    const char* shape = "repeated-rows";
    int operands = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg[0] == '-') return refuse(std::string("unknown option ") + arg);
        if (operands == 0) output = arg;
        else if (operands == 1) shape = arg;
        else return refuse(std::string("one argument too many: ") + arg);
        ++operands;
    }
    if (output == nullptr) return refuse("no output named");
    const bool one_row = std::strcmp(shape, "one-row-objects") == 0;
    if (!one_row && std::strcmp(shape, "repeated-rows") != 0) return refuse(std::string("unknown shape ") + shape);
    try {
        (one_row ? one_row_objects_package() : large_package()).write(output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_large_package: %s\n", e.what());
        return 1;
    }
    return 0;
}
