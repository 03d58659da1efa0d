// bgl2zeb: the package back from its BGL files, such that zeb2bgl makes the
// very same files of it again.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "tools/bgl2zeb/bgl_inputs.hpp"
#include "platform/program/tool_main.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

const char* const kHelp =
    "Usage: bgl2zeb [--text] [-o FILE] NAME\n"
    "       bgl2zeb [--text] [-o FILE] FILE.bgl...\n"
    "Makes the scenery package back from its BGL files: NAME-zeb1.bgl,\n"
    "NAME-zeb3.bgl and NAME-zeb4.bgl of the current folder (found without regard\n"
    "to case; a file that is missing leaves its part of the package empty), or\n"
    "the BGL files named, told apart by their headers. It writes NAME.zeb, from\n"
    "which zeb2bgl NAME makes the very same files again, byte for byte; what\n"
    "the files do not hold is chosen so. An existing package is never replaced\n"
    "unless -o names it.\n"
    "\n"
    "  -o FILE    write to FILE (replaced as a whole once it is written); -o - is\n"
    "             standard output\n"
    "  --text     write the package's text, as zebdump writes it, with what the\n"
    "             files do not hold said in its opening comment; to standard\n"
    "             output unless -o is given\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 written, 1 a file that zeb2bgl could not have written (one\n"
    "line names the file, the offset and what does not fit), 2 a usage error, a\n"
    "file that is no BGL file of a package at all, a file that cannot be read or\n"
    "written, or a package that exists.\n";

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

std::string opening_comment(const zeb::back::Recovered& r) {
    std::string out;
    out += "# " + (r.package_name.empty() ? std::string("A package") : "The package " + r.package_name) +
           ", made by bgl2zeb " ZEB_VERSION " from\n# " + joined(r.file_names) + ".\n";
    out += "# zeb2bgl makes the same files of it again, byte for byte. What BGL files do\n";
    out += "# not hold is chosen so: airports and scenery objects have no identifier,\n";
    out += "# the bytes the converter never reads are 0, records that exclusion\n";
    out += "# sections left out are missing, each VOR's frequency is the lowest of its\n";
    out += "# block's channel (the next one up where two blocks of a channel meet), and\n";
    out += "# an object's box has the shortest degrees that fall into its grid rows and\n";
    out += "# columns. zebpack THIS.txt -o NAME.zeb makes the package of this text.\n";
    for (const std::string& note : r.recovered.notes) out += "# Also: " + note + ".\n";
    return out;
}

int run(int argc, char** argv) {
    const auto command_line =
        zeb::tools::read_command_line(argc, argv, {"bgl2zeb", kHelp}, {{"text"}, {nullptr, 'o', "a file name"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::CommandLine& options = std::get<zeb::tools::CommandLine>(command_line);
    const std::vector<std::string>& operands = options.operands;
    if (operands.empty()) return zeb::tools::usage_error("bgl2zeb", "no package name or BGL file given");
    if (operands.size() > 1 && !zeb::back::names_bgl_files(operands))
        return zeb::tools::usage_error("bgl2zeb", "one package name, or BGL files");
    const bool text = options.has("text");
    const std::optional<std::string> to = options.value("o");

    // Files that cannot be read or do not fit end the run (ToolError).
    const zeb::back::Recovered r = zeb::back::recover_package(operands);

    std::string path;
    if (to) {
        path = *to;
    } else if (text) {
        path = "-";
    } else {
        if (r.package_name.empty())
            return zeb::tools::usage_error("bgl2zeb", "the files name no one package (NAME-zebN.bgl): give -o");
        const std::string target = r.package_name + ".zeb";
        const std::string existing = zeb::existing_or_given(target);
        if (zeb::file_exists(existing)) {
            std::fprintf(stderr, "bgl2zeb: %s exists: a package is replaced only when -o names it\n",
                         existing.c_str());
            return zeb::tools::kToolUsageOrFile;
        }
        path = target;
    }

    std::string out;
    if (text) {
        const zeb::text::ParsedPackage parsed = zeb::text::parse_package(r.bytes);
        out = opening_comment(r) + zeb::text::package_tables(parsed.text, parsed.damage);
    } else {
        out.assign(r.bytes.begin(), r.bytes.end());
    }
    if (!zeb::tools::write_output("bgl2zeb", path, out)) return zeb::tools::kToolUsageOrFile;
    return zeb::tools::kToolDone;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("bgl2zeb", [&] { return run(argc, argv); });
}
