// Finding the packages ("*.zeb") and the section heads of "remove.lst" in the
// scenery folder, with their first selections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/tables.hpp"
#include "platform/dos_text_reader.hpp"
#include "platform/short_text.hpp"

namespace zeb::installer {

struct SectionHead {
    std::string name;
    std::string description;
};

// A line that begins with "[": the name is all of the text between it and the
// first "/", the whole name that the converter compares; the description runs
// from there to the first "]" or the end of the line. The line keeps its line
// feed, so a description without "]" ends with it. A head without any "/" is
// named as the converter reads it: the rest of the line without its line
// feed, filled out with spaces as the converter fills short lines; that name
// is its description too. The screen cuts descriptions to their column.
SectionHead read_section_head(std::string_view line);

// The package name of a file that the "*.zeb" search found: the file name
// without its extension. None when the stem holds another ".", since the
// converter would cut the name there.
std::optional<std::string> package_name(std::string_view file_name);

// A package as the user names it on the command line, with or without
// ".zeb" (in any case): the name without it.
std::string without_package_extension(const std::string& name);

// Packages all start selected, whether or not "remove.lst" exists, those in
// the folder's archives after the loose ones (archives.hpp); a section
// starts selected when the folder holds a file "NAME.BGL", the section name
// acting as a wildcard pattern. The folder is read once, and the time taken
// grows with the folder and remove.lst, not with their product. The folder
// "" is the current folder.
Tables discover_packages_and_sections(const std::string& folder);

// Said, on the notice row or on standard error, when remove.lst is longer
// than either program reads (16 MiB): no section is offered from it.
inline constexpr ShortText kExclusionListTooLongText =
    ShortText("remove.lst is over ") + DosTextReader::kFileLimitText + ": no sections read";
inline constexpr std::string_view kExclusionListTooLong = kExclusionListTooLongText;

// The same from a listing of the folder's ordinary files, in the search's
// order: nothing but remove.lst is read from the folder.
Tables discover_in_listing(const std::string& folder, const std::vector<std::string>& files);

}  // namespace zeb::installer
