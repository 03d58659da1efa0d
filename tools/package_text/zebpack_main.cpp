// zebpack: turns the text that zebdump writes, or one written by hand in
// the same form, into a scenery package.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program/tool_main.hpp"
#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"

namespace {

const char* const kHelp =
    "Usage: zebpack [--strict] TEXT -o PACKAGE.zeb\n"
    "       zebpack --check [--strict] TEXT\n"
    "Makes the scenery package that the text describes: the text that zebdump\n"
    "writes, edited or not, or one written by hand in the same form (TOML: one\n"
    "[[airport]], [[vor]], [[ndb]], [[point]], [[object]], [[geo_area]] or [[atis]]\n"
    "table per record; fields left out are 0).\n"
    "\n"
    "  -o PACKAGE.zeb  the package to write (replaced as a whole once it is\n"
    "                  written); -o - writes it to standard output\n"
    "  --check         only check the text: report its mistakes and warnings\n"
    "  --strict        treat every warning as a mistake\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "A mistake in the text is reported as TEXT:LINE: the record, the field and\n"
    "what is wrong, and no package is written. A value that converts but will\n"
    "likely not do what was meant (a latitude written as an integer, an identifier\n"
    "that remove.lst cannot match, a VOR the frequency table cannot lead to, an\n"
    "object box without cells, ...) is a warning in the same form on standard\n"
    "error; the package is written all the same unless --strict is given.\n"
    "\n"
    "Exit status: 0 the package was written (or, with --check, the text is\n"
    "sound), 1 the text has a mistake, or warnings with --strict, 2 a usage\n"
    "error or a file that cannot be read or written.\n";

int usage(const std::string& problem) { return zeb::tools::usage_error("zebpack", problem); }

}  // namespace

namespace {

int run(int argc, char** argv) {
    const auto command_line = zeb::tools::read_input_and_output(argc, argv, {"zebpack", kHelp}, "text file",
                                                                {{"check"}, {"strict"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::InputAndOutput& files = std::get<zeb::tools::InputAndOutput>(command_line);
    const std::string& input = files.input;
    const bool check = files.options.has("check"), strict = files.options.has("strict");
    if (check && files.output) return usage("--check writes no package: leave out -o");
    if (!check && !files.output) return usage("no package named (-o PACKAGE.zeb)");

    const std::optional<std::string> content = zeb::tools::read_whole_file("zebpack", input);
    if (!content) return zeb::tools::kToolUsageOrFile;

    zeb::Bytes bytes;
    std::vector<zeb::text::TextWarning> warnings;
    try {
        bytes = zeb::text::assemble(zeb::text::text_to_package(*content, input, &warnings));
    } catch (const zeb::text::TextError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return zeb::tools::kToolInputRefused;
    }
    for (const zeb::text::TextWarning& warning : warnings)
        std::fprintf(stderr, "%s\n", zeb::text::warning_line(input, warning).c_str());
    // A run that warned ends with their count, which thousands of lines
    // would not show.
    const char* const plural = warnings.size() == 1 ? "" : "s";
    if (strict && !warnings.empty()) {
        if (check)
            std::fprintf(stderr, "zebpack: %zu warning%s\n", warnings.size(), plural);
        else
            std::fprintf(stderr, "zebpack: no package written: --strict and %zu warning%s\n", warnings.size(), plural);
        return zeb::tools::kToolInputRefused;
    }
    if (!warnings.empty()) std::fprintf(stderr, "zebpack: %zu warning%s\n", warnings.size(), plural);
    if (check) return zeb::tools::kToolDone;
    const std::string_view package(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return zeb::tools::write_output("zebpack", *files.output, package) ? zeb::tools::kToolDone
                                                                        : zeb::tools::kToolUsageOrFile;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("zebpack", [&] { return run(argc, argv); });
}
