// The DOS directory search (find first, find next) over a folder: ordinary
// files whose names match a wildcard pattern without regard to case. "?"
// stands for any one character and "*" for any run of characters. Directories,
// other special entries and hidden dot-files are never found. The names come
// as they are on disk, in a stable order: sorted by name ignoring case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb::dos {

bool matches_wildcard(std::string_view pattern, std::string_view name);

// Every ordinary file of the folder, read once, in the search's order. The
// folder "" is the current folder.
std::vector<std::string> list_ordinary_files(const std::string& folder);

std::vector<std::string> find_files(const std::string& folder, std::string_view pattern);

}  // namespace zeb::dos
