// zebpack: turns the text that zebdump writes, or one written by hand in
// the same form, into a scenery package.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/zebtext/package_text.hpp"
#include "tools/zebtext/text_reader.hpp"

namespace {

const char* const kHelp =
    "Usage: zebpack TEXT -o PACKAGE.zeb\n"
    "Makes the scenery package that the text describes: the text that zebdump\n"
    "writes, edited or not, or one written by hand in the same form (TOML: one\n"
    "[[airport]], [[vor]], [[ndb]], [[point]], [[object]], [[geo_area]] or [[atis]]\n"
    "table per record; fields left out are 0).\n"
    "\n"
    "  -o PACKAGE.zeb  the package to write (replaced if it exists)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "A mistake in the text is reported as TEXT:LINE: the record, the field and\n"
    "what is wrong, and no package is written.\n"
    "\n"
    "Exit status: 0 the package was written, 1 the text has a mistake, 2 a usage\n"
    "error or a file that cannot be read or written.\n";

int usage(const char* problem) {
    std::fprintf(stderr, "zebpack: %s\nTry 'zebpack --help'.\n", problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("zebpack " ZEB_VERSION);
            return 0;
        }
        if (arg == "-o") {
            if (++i == argc) return usage("-o needs a file name");
            output = argv[i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else if (input.empty()) {
            input = arg;
        } else {
            return usage("give one text file");
        }
    }
    if (input.empty()) return usage("no text file given");
    if (output.empty()) return usage("no package named (-o PACKAGE.zeb)");

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zebpack: cannot open %s: %s\n", input.c_str(), std::strerror(errno));
        return 2;
    }
    std::ostringstream content;
    content << in.rdbuf();

    zeb::Bytes bytes;
    try {
        bytes = zeb::text::assemble(zeb::text::text_to_package(content.str(), input));
    } catch (const zeb::text::TextError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    try {
        zeb::pkg::write_file(output, bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zebpack: %s\n", e.what());
        return 2;
    }
    return 0;
}
