// zebpack: turns the text that zebdump writes, or one written by hand in
// the same form, into a scenery package.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program/tool_main.hpp"
#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_merge.hpp"
#include "tools/package_text/text_reader.hpp"

namespace {

const char* const kHelp =
    "Usage: zebpack [--strict] TEXT [EDITS...] -o PACKAGE.zeb\n"
    "       zebpack --check [--strict] TEXT [EDITS...]\n"
    "Makes the scenery package that the text describes: the text that zebdump\n"
    "writes, edited or not, or one written by hand in the same form (TOML: one\n"
    "[[airport]], [[vor]], [[ndb]], [[point]], [[object]], [[geo_area]] or [[atis]]\n"
    "table per record; fields left out are 0).\n"
    "\n"
    "Texts after the first edit it, in order: a record whose kind and identifier\n"
    "(for a beacon, and frequency) match one before replaces it, another is\n"
    "added, a [[remove]] table takes one out, and a later [bounds] or\n"
    "[vor_frequencies] wins (zeb-text(5)).\n"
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
    const auto command_line = zeb::tools::read_command_line(argc, argv, {"zebpack", kHelp},
                                                            {{nullptr, 'o', "a file name"}, {"check"}, {"strict"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::CommandLine& files = std::get<zeb::tools::CommandLine>(command_line);
    if (files.operands.empty()) return usage("no text file given");
    const std::optional<std::string> output = files.value("o");
    const bool check = files.has("check"), strict = files.has("strict");
    if (check && output) return usage("--check writes no package: leave out -o");
    if (!check && !output) return usage("no package named (-o PACKAGE.zeb)");

    // The first text, then each edit of the package so far, in order; a
    // mistake in one (TextError) ends the run with its line.
    zeb::text::PackageText package;
    std::size_t warned = 0;
    for (std::size_t i = 0; i < files.operands.size(); ++i) {
        const std::string& input = files.operands[i];
        const std::optional<std::string> content = zeb::tools::read_whole_file("zebpack", input);
        if (!content) return zeb::tools::kToolUsageOrFile;
        std::vector<zeb::text::TextWarning> warnings;
        if (i == 0) {
            package = zeb::text::text_to_package(*content, input, &warnings);
        } else {
            zeb::text::TextEdits edits;
            const zeb::text::PackageText text =
                zeb::text::edits_to_package(*content, input, package.package, edits, &warnings);
            zeb::text::apply_edits(package, text, edits, input);
        }
        for (const zeb::text::TextWarning& warning : warnings)
            std::fprintf(stderr, "%s\n", zeb::text::warning_line(input, warning).c_str());
        warned += warnings.size();
    }
    const zeb::Bytes bytes = zeb::text::assemble(package);
    // A run that warned ends with their count, which thousands of lines
    // would not show.
    const char* const plural = warned == 1 ? "" : "s";
    if (strict && warned > 0) {
        if (check)
            std::fprintf(stderr, "zebpack: %zu warning%s\n", warned, plural);
        else
            std::fprintf(stderr, "zebpack: no package written: --strict and %zu warning%s\n", warned, plural);
        return zeb::tools::kToolInputRefused;
    }
    if (warned > 0) std::fprintf(stderr, "zebpack: %zu warning%s\n", warned, plural);
    if (check) return zeb::tools::kToolDone;
    const std::string_view written(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return zeb::tools::write_output("zebpack", *output, written) ? zeb::tools::kToolDone
                                                                  : zeb::tools::kToolUsageOrFile;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("zebpack", [&] { return run(argc, argv); });
}
