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

using testing::convert;
using testing::kBanner;
using testing::kHung;

// True when the output is the banner, "Installing BASE" and exactly one more
// line that begins with the start given.
bool ends_with_one_line(const std::string& output, const std::string& base, const std::string& line_start);

// True when the output's last line is the line given (which ends in "\n").
bool ends_with_line(const std::string& output, const std::string& line);

// The sizes that a --dry-run reports, by file name.
std::map<std::string, std::uint64_t> dry_run_sizes(const std::string& output);

// Names of the folder's files that a run must never leave: "*.tmp".
std::vector<std::string> temporaries(const std::map<std::string, Bytes>& snapshot);

}  // namespace zeb::robustness
