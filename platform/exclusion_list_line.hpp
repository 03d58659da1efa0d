// The lines of "remove.lst" as both the converter and the installer read
// them, so that a section head names the same section in each.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// A line as the converter's loader reads it: cut at a NUL, without its line
// feed, and filled out with spaces to six characters.
std::string exclusion_list_line(std::string_view raw);

// Whether a line (as read above) is a section head: it begins with "[".
inline bool is_section_head(std::string_view line) { return !line.empty() && line.front() == '['; }

// The name a section head gives its section: from after the "[" up to its
// first "/", or the whole rest of the line when it has none. The line is
// one read as above.
std::string_view section_head_name(std::string_view line);

}  // namespace zeb
