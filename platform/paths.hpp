// Paths: splitting them, and DOS-style name lookup that ignores case.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace zeb {

struct PathParts {
    std::string folder;  // with its trailing separator, or empty
    std::string leaf;
};

// "/" and "\" both separate components.
PathParts split_path(const std::string& path);
// The folder that holds the file on this system and the file's name in it:
// only "/" separates ("a\b.zeb" is a name of the current folder).
PathParts split_folder(const std::string& path);

// The name of an existing entry of the folder (not a directory) that matches
// leaf without regard to case: the exact name when it exists, otherwise the
// first match in name order (Folder::find_ignoring_case). Returns the full
// path; none when the folder cannot be listed.
std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& leaf);

// The path of an existing file that the path names without regard to the
// case of its last component, or the path itself when there is none.
std::string existing_or_given(const std::string& path);

bool file_exists(const std::string& path);

// What a folder entry of that mode is, for messages: "a folder", "a pipe",
// "a device", "a socket", "a link", or "no ordinary file".
const char* kind_of(mode_t mode);

}  // namespace zeb
