// A unified diff of two texts, line by line, with three lines of context:
// the shortest edit script where the texts' changed middle (after their
// common first and last lines) needs at most a few thousand edits, and the
// whole middle replaced beyond that, so that time and memory stay bounded.
#pragma once

#include <string>

namespace zeb::diff {

// Empty when the texts are the same.
std::string unified_diff(const std::string& a, const std::string& b, const std::string& name_a,
                         const std::string& name_b);

}  // namespace zeb::diff
