// zebpack: turns the text that zebdump writes, or one written by hand in
// the same form, into a scenery package.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/common/tool_main.hpp"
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

int usage(const std::string& problem) { return zeb::tools::usage_error("zebpack", problem); }

}  // namespace

int main(int argc, char** argv) {
    const auto command_line = zeb::tools::read_input_and_output(argc, argv, "zebpack", ZEB_VERSION, kHelp, "text file");
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const auto& [input, output] = std::get<zeb::tools::InputAndOutput>(command_line);
    if (output.empty()) return usage("no package named (-o PACKAGE.zeb)");

    const std::optional<std::string> content = zeb::tools::read_whole_file("zebpack", input);
    if (!content) return 2;

    zeb::Bytes bytes;
    try {
        bytes = zeb::text::assemble(zeb::text::text_to_package(*content, input));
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
