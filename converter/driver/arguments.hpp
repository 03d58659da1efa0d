// The converter's command line: the package's base name, --dry-run
// wherever it stands, and --help and --version in the package's place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"

namespace zeb {

// The first argument up to the first "." of its last path component ("/"
// and "\" both separate components).
std::string base_name_of(const std::string& argument);

// Takes --dry-run out of the arguments; true when it was there.
bool take_dry_run(std::vector<std::string>& arguments);

// --help and --version are taken only in the place of the package name, so
// that every command line of the original form keeps its meaning; and a
// package of that name, when there is one, is the package (the installer
// passes every package's name as it stands).
// The status once answered, or nothing for a run.
std::optional<int> answer_help_or_version(const std::vector<std::string>& arguments, Console& console);

}  // namespace zeb
