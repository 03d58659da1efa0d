#include "converter/driver/arguments.hpp"

#include <cstdio>

#include "converter/driver/zeb2bgl.hpp"
#include "platform/files.hpp"
#include "platform/version.hpp"

namespace zeb {

namespace {

bool package_exists(const std::string& argument) {
    return file_exists(existing_or_given(base_name_of(argument) + ".zeb"));
}

constexpr const char* kDryRun = "--dry-run";

const char* const kHelp =
    "Usage: zeb2bgl [--dry-run] PACKAGE [SECTION ...]\n"
    "Converts the scenery package PACKAGE.zeb into PACKAGE-zeb1.bgl,\n"
    "PACKAGE-zeb3.bgl and PACKAGE-zeb4.bgl beside it, leaving out the airports,\n"
    "VORs, NDBs and airport scenery that the named sections of remove.lst list.\n"
    "\n"
    "  --dry-run  convert with every message, but create, change and delete\n"
    "             nothing; show the size each file would have\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 converted, 1 usage or memory, 2 package cannot be opened,\n"
    "3 an output cannot be written, 4 damaged package, 5 too many objects,\n"
    "6 the final step failed and some files are new, others old.\n";

}  // namespace

// --dry-run counts wherever it stands and is taken out of the arguments,
// unless a file of the folder has that name: in the package's place a
// package of that name wins, in a section's place a section of remove.lst of
// exactly that name (the installer passes every name as it stands).
bool take_dry_run(std::vector<std::string>& arguments) {
    bool dry_run = false;
    std::optional<bool> section_of_that_name;
    const auto is_a_section = [&] {
        if (!section_of_that_name)
            section_of_that_name = has_section_named(existing_or_given(kExclusionFileName), kDryRun);
        return *section_of_that_name;
    };
    for (std::size_t i = 1; i < arguments.size();) {
        if (arguments[i] == kDryRun && (i > 1 ? !is_a_section() : !package_exists(arguments[i]))) {
            dry_run = true;
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return dry_run;
}

std::optional<int> answer_help_or_version(const std::vector<std::string>& arguments, Console& console) {
    if (arguments.size() < 2 || package_exists(arguments[1])) return std::nullopt;
    if (arguments[1] == "--help") {
        console.write(kHelp);
    } else if (arguments[1] == "--version") {
        console.print("zeb2bgl " ZEB_VERSION "\n");
    } else {
        return std::nullopt;
    }
    // The answer is all these do: one that cannot be written is a failure.
    const std::string failure = console.flush();
    if (failure.empty()) return kExitOk;
    std::fprintf(stderr, "zeb2bgl: cannot write to standard output: %s\n", failure.c_str());
    return kExitUsageOrMemory;
}

std::string base_name_of(const std::string& argument) {
    const std::size_t component = argument.find_last_of("/\\");
    const std::size_t dot = argument.find('.', component == std::string::npos ? 0 : component + 1);
    return dot == std::string::npos ? argument : argument.substr(0, dot);
}

}  // namespace zeb
