// zebdiff: what changed between two versions of a package, record by record.
#include <clocale>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "platform/files.hpp"
#include "platform/program/tool_main.hpp"
#include "platform/text.hpp"
#include "tools/bgl2zeb/bgl_inputs.hpp"
#include "tools/bgl2zeb/package_check.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"
#include "tools/zebdiff/package_diff.hpp"
#include "tools/zebdiff/text_diff.hpp"

namespace {

const char* const kHelp =
    "Usage: zebdiff [--text] A B\n"
    "Compares two scenery packages record by record and prints one line for each\n"
    "record added, removed or changed, a changed one with each changed field's\n"
    "old and new value in its unit:\n"
    "  VOR SFO: frequency 115.80 MHz -> 117.95 MHz\n"
    "Airports, VORs and NDBs are matched by identifier and position within\n"
    "5 km; scenery objects by their box; point records and ATIS entries by\n"
    "their position; geo areas by their name.\n"
    "\n"
    "A and B are each a package (NAME.zeb), a package text (as zebdump writes\n"
    "it, any other file), a BGL file (FILE.bgl), or a NAME, for the BGL files\n"
    "NAME-zeb1.bgl, NAME-zeb3.bgl and NAME-zeb4.bgl, read as bgl2zeb reads them.\n"
    "Against BGL files, a package is taken as its BGL files would hold it.\n"
    "\n"
    "  --text     print a unified diff of the two packages' texts instead\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 the packages are the same, 1 they differ, 2 trouble (a usage\n"
    "error, a file that cannot be read, a damaged package, a text with a\n"
    "mistake, BGL files that bgl2zeb refuses).\n";

// What ends zebdiff's run: every trouble is status 2 (status 1 says that the
// packages differ), and every line is shown safely, since it may quote the
// packages' own texts.
const zeb::tools::ErrorPolicy kTrouble{zeb::tools::kToolUsageOrFile, true};

[[noreturn]] void trouble(const std::string& line) { throw zeb::tools::ToolError(zeb::tools::kToolUsageOrFile, line); }

struct Side {
    zeb::text::PackageText text;
    bool from_bgl = false;
    std::vector<int> file_numbers;  // of the BGL files read
};

zeb::text::PackageText package_of_bytes(const std::string& name, const zeb::Bytes& bytes) {
    zeb::text::ParsedPackage parsed = zeb::text::parse_package(bytes);
    if (!parsed.damage.empty()) trouble(name + ": damaged package: " + parsed.damage);
    return std::move(parsed.text);
}

// The file's whole content; one that cannot be read ends the run with
// read_whole_file's line.
std::string whole_file(const std::string& path) {
    std::optional<std::string> content = zeb::tools::read_whole_file("zebdiff", path);
    if (!content) throw zeb::tools::ToolError(zeb::tools::kToolUsageOrFile, "", zeb::tools::ToolError::Line::told);
    return std::move(*content);
}

// A mistake in a text (TextError) and BGL files that bgl2zeb refuses end the
// run.
Side read_side(const std::string& operand) {
    if (zeb::ends_with_ignoring_case(operand, ".zeb")) {
        const std::string content = whole_file(operand);
        return Side{package_of_bytes(operand, zeb::Bytes(content.begin(), content.end())), false, {}};
    }
    if (!zeb::ends_with_ignoring_case(operand, ".bgl") && zeb::file_exists(operand))
        return Side{zeb::text::text_to_package(whole_file(operand), operand), false, {}};
    const zeb::back::Recovered r = zeb::back::recover_package({operand});
    return Side{package_of_bytes(operand, r.bytes), true, r.file_numbers};
}

// A package as BGL files hold it: converted and read back as bgl2zeb reads
// them, so that it compares with BGL files on what they hold alone.
Side as_bgl_holds_it(const std::string& operand, const Side& side, const std::vector<int>& file_numbers) {
    const zeb::Bytes bytes = zeb::text::assemble(side.text);
    auto converted = zeb::back::converted_in_memory(bytes);
    if (auto* line = std::get_if<std::string>(&converted)) trouble(operand + ": " + *line);
    const zeb::back::ConvertedFiles& files = std::get<zeb::back::ConvertedFiles>(converted);
    const zeb::bgl::Image zeb1(files.zeb1), zeb3(files.zeb3), zeb4(files.zeb4);
    // The files the other side has.
    zeb::back::BglSet set;
    for (const int number : file_numbers)
        set.file(number) = zeb::back::BglFile{operand, number == 1 ? &zeb1 : number == 3 ? &zeb3 : &zeb4};
    return Side{package_of_bytes(operand, zeb::back::recover_from(set).package.bytes()), true, file_numbers};
}

int run(int argc, char** argv) {
    const auto command_line = zeb::tools::read_command_line(argc, argv, {"zebdiff", kHelp}, {{"text"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::CommandLine& options = std::get<zeb::tools::CommandLine>(command_line);
    if (options.operands.size() != 2) return zeb::tools::usage_error("zebdiff", "two packages to compare, A and B");
    std::setlocale(LC_CTYPE, "");

    std::vector<Side> read;
    for (const std::string& operand : options.operands) read.push_back(read_side(operand));
    // BGL files against a package: the package as its BGL files would hold it.
    for (std::size_t i = 0; i < 2; ++i) {
        if (read[i].from_bgl || !read[1 - i].from_bgl) continue;
        read[i] = as_bgl_holds_it(options.operands[i], read[i], read[1 - i].file_numbers);
    }
    const std::vector<zeb::text::PackageText> sides = {read[0].text, read[1].text};

    zeb::tools::StandardOutput out("zebdiff");
    bool differ = false;
    if (options.has("text")) {
        const std::string diff = zeb::diff::unified_diff(zeb::text::package_tables(sides[0], ""),
                                                         zeb::text::package_tables(sides[1], ""), options.operands[0],
                                                         options.operands[1]);
        differ = !diff.empty();
        out.write(diff);
    } else {
        const std::vector<std::string> lines =
            zeb::diff::package_differences(sides[0].package, sides[1].package, zeb::diff::style_for_locale());
        differ = !lines.empty();
        for (const std::string& line : lines) out.write(line + "\n");
    }
    return out.finish(differ ? zeb::tools::kToolInputRefused : zeb::tools::kToolDone);
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("zebdiff", [&] { return run(argc, argv); }, "nothing was written", kTrouble);
}
