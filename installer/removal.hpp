// Taking an installed package out again: its BGL files (NAME-zeb1.bgl,
// -zeb3, -zeb4 and a -zeb2 of older versions, every case variant) go as one
// transaction of the folder, through the final step the converter commits
// its outputs with (platform/transaction): all of them go, or none. The
// package file stays.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace zeb::installer {

// The BGL files a package may have installed, by their endings.
inline constexpr std::array<const char*, 4> kInstalledFiles = {"-zeb1.bgl", "-zeb2.bgl", "-zeb3.bgl", "-zeb4.bgl"};

// The BGL files of the package that the folder holds (in any case), by the
// names they have there.
std::vector<std::string> installed_files(const Folder& folder, const std::string& package);

struct Removal {
    enum class Outcome { removed, not_installed, failed };
    Outcome outcome = Outcome::not_installed;
    std::string reason;  // why it failed
};

// Removes the package's BGL files from the folder, which is open and
// locked.
Removal remove_package(const Folder& folder, const std::string& package);

// --remove: the named packages (with or without ".zeb"), each as a
// transaction of its own under the folder's lock ("" is the current
// folder; waiting() is called once should another run hold it), one line
// each on out: "NAME: removed", "NAME: not installed", "NAME: not removed,
// REASON". Gives the status: 0 when each was removed or not installed,
// else 1. An ending signal stops it between packages.
int remove_packages(const std::vector<std::string>& packages, const std::string& folder,
                    const std::function<void()>& waiting, std::ostream& out);

// The first name that matches no package of the folder: neither a package
// file (loose or in an archive) nor any of its BGL files.
std::optional<std::string> unknown_package(const std::vector<std::string>& packages, const std::string& folder);

}  // namespace zeb::installer
