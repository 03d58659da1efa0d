// Replacing a whole file so that its name never holds a part of the new
// content: the bytes go to a file without a name in the output's folder
// (O_TMPFILE) where the file system allows, are flushed to the disk, and
// the whole file is then linked in under a temporary name and renamed over
// the output at once; elsewhere they go to a temporary file created
// exclusively beside it (never through a link, never over a user's file).
// A tool killed meanwhile leaves nothing, or for a moment a whole file
// under a temporary name ".zebtool-*.tmp" of that output, which the next
// replacement of the output removes (a live run's lock on its own keeps it
// from a run beside). Any failure removes the temporary file and leaves
// the old file, if any, as it was.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// Makes or replaces the ordinary file at path. A replaced file keeps its
// permission bits; a link at path is replaced, never its target. A folder,
// a pipe or a device at path, or a file its owner may not write (the
// user's protection), is refused. Throws FileError naming path, with the
// reason. Once the file is in place a signal no longer stops the program
// (see mark_run_complete).
void replace_file(const std::string& path, std::string_view bytes);

}  // namespace zeb
