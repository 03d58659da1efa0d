// zebdump: a scenery package as a text file that a person can read and edit
// and that zebpack turns back into the same package, byte for byte.
#include <cstdio>
#include <string>

#include "platform/program/tool_main.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

const char* const kHelp =
    "Usage: zebdump [--raw] [-o TEXT] PACKAGE.zeb\n"
    "Writes the scenery package as text: one TOML table per record, every field\n"
    "named, in its unit where it has one (latitudes and longitudes in degrees,\n"
    "headings in degrees true, frequencies in MHz and kHz). zebpack TEXT -o\n"
    "PACKAGE.zeb makes the same package of it again, byte for byte.\n"
    "\n"
    "  -o TEXT    write the text to TEXT (replaced as a whole once it is\n"
    "             written) instead of standard output; -o - is standard output\n"
    "  --raw      write every value as the package holds it, its unit in a\n"
    "             comment\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "A damaged package (one that ends inside a record, or has bytes after its\n"
    "last section) is written all the same, its last bytes in hex, and a line on\n"
    "standard error says where the damage is.\n"
    "\n"
    "Exit status: 0 the package is whole, 1 it is damaged, 2 a usage error or a\n"
    "file that cannot be read or written.\n";

}  // namespace

namespace {

int run(int argc, char** argv) {
    const auto command_line = zeb::tools::read_input_and_output(argc, argv, {"zebdump", kHelp}, "package", {{"raw"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::InputAndOutput& files = std::get<zeb::tools::InputAndOutput>(command_line);

    const std::optional<std::string> content = zeb::tools::read_whole_file("zebdump", files.input);
    if (!content) return zeb::tools::kToolUsageOrFile;
    const std::string& bytes = *content;
    const zeb::text::ParsedPackage parsed =
        zeb::text::parse_package({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const std::string text =
        zeb::text::package_to_text(parsed.text, files.input, parsed.damage,
                                   files.options.has("raw") ? zeb::text::TextForm::raw : zeb::text::TextForm::units);

    if (!zeb::tools::write_output("zebdump", files.output.value_or("-"), text)) return zeb::tools::kToolUsageOrFile;
    if (!parsed.damage.empty()) {
        std::fprintf(stderr, "zebdump: %s: damaged package: %s\n", files.input.c_str(), parsed.damage.c_str());
        return zeb::tools::kToolInputRefused;
    }
    return zeb::tools::kToolDone;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("zebdump", [&] { return run(argc, argv); });
}
