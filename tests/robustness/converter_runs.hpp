// Running the built zeb2bgl in a folder the way the robustness tests need
// it: optionally under a limit on the size of any file it writes (a disk
// that fills up at that size), with a time limit that turns a hang into a
// failure; and reading what a run printed and left behind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::robustness {

inline constexpr const char* kBanner =
    "\nZEB2BGL v1.14\nZEB Format translator for Microsoft FS5\n"
    "Linux edition: converts ZEB scenery packages into BGL scenery files\n"
    "Freely distributable under the MIT licence; see LICENSE\n";

// The exit status of a run that the time limit ended.
inline constexpr int kHung = 128 + 14;  // SIGALRM

// zeb2bgl with the arguments, in the folder. With a limit, no file may grow
// beyond that many bytes: a write past it fails as on a full disk (SIGXFSZ
// is ignored, so the write reports the error instead of ending the program).
testing::RunResult convert(const std::string& folder, const std::vector<std::string>& arguments,
                           std::optional<std::uint64_t> file_size_limit = std::nullopt);

// True when the output is the banner, "Installing BASE" and exactly one more
// line that begins with the start given.
bool ends_with_one_line(const std::string& output, const std::string& base, const std::string& line_start);

// The sizes that a --dry-run reports, by file name.
std::map<std::string, std::uint64_t> dry_run_sizes(const std::string& output);

// Names of the folder's files that a run must never leave: "*.tmp".
std::vector<std::string> temporaries(const std::map<std::string, Bytes>& snapshot);

}  // namespace zeb::robustness
