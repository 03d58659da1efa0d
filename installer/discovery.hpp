// Finding the packages ("*.zeb") and the section heads of "remove.lst" in the
// scenery folder, with their first selections.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "installer/tables.hpp"

namespace zeb::installer {

inline constexpr std::size_t kSectionFieldLimit = 24;

struct SectionHead {
    std::string name;
    std::string description;
};

// A line that begins with "[": the name runs to the first "/", the end of the
// line or 24 characters; one character (the "/") is skipped; the description
// runs to the first "]", the end of the line or 24 characters. The line keeps
// its line feed, so a description without "]" ends with it. A head without
// any "/" takes its name as its description.
SectionHead read_section_head(std::string_view line);

// The package name of a file that the "*.zeb" search found: the file name
// without its extension. None when the stem holds another ".", since the
// converter would cut the name there.
std::optional<std::string> package_name(std::string_view file_name);

// Packages all start selected, whether or not "remove.lst" exists; a section
// starts selected when the folder holds a file "NAME.BGL", the section name
// acting as a wildcard pattern. The folder "" is the current folder.
Tables discover_packages_and_sections(const std::string& folder);

}  // namespace zeb::installer
