// The tools' exit statuses, alike for zebdump, zebpack, zebmap, bgldump and
// zebimport; each tool's --help says what a refused input is for it.
#pragma once

namespace zeb::tools {

inline constexpr int kToolDone = 0;
// The input is damaged, holds a mistake or a problem, or gives nothing.
inline constexpr int kToolInputRefused = 1;
// A usage error, or a file that cannot be read or written.
inline constexpr int kToolUsageOrFile = 2;
// zebimport: more records of a kind than a package holds.
inline constexpr int kToolBeyondPackage = 3;

}  // namespace zeb::tools
