// What the user's folder allows a run to do to a name, asked before anything
// is written and again just before the final step. The user's protections
// hold: a file that is read-only (its owner may not write it, which holds
// for root too), that the user may not write or, in a sticky folder, delete,
// that the file system protects (chattr +i, +a), or that is no file at all
// (a folder, a pipe, a device) is refused.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/files.hpp"

namespace zeb {

// Why the file path names (in folder, found there without regard to case)
// may not be replaced, as the rest of a FileError line; nothing when it may.
std::optional<std::string> replace_refusal(const Folder& folder, const std::string& path);
// The same for a file to delete.
std::optional<std::string> delete_refusal(const Folder& folder, const std::string& path);
// The same for one entry of the folder (whose status is here) that the
// file leaf of the run matched.
std::optional<std::string> entry_delete_refusal(const Folder& folder, const struct stat& here, const FolderEntry& e,
                                                const std::string& leaf);
// The same for the scratch file "$temp.fil" (in the current folder), which
// the final step makes or empties; it must be an ordinary file if it exists.
std::optional<std::string> scratch_refusal(const std::string& path);

// A file or a link: what a deletion or a replacement may take away.
bool deletable_kind(const struct stat& st);

// The name a new file takes among the entries that match the run's leaf:
// the output's own when it exists, otherwise the first case variant,
// otherwise the name as the run gives it.
std::string target_of(const std::vector<FolderEntry>& entries, const std::string& leaf);

// "it" for the file the run names, else the case variant's own name.
std::string subject(const FolderEntry& entry, const std::string& leaf);

// The line for a file to delete that stays: "NAME: REASON; it stays".
std::string kept_line(const std::string& path, const std::string& reason);

}  // namespace zeb
