// A folder held open, its names looked up without regard to case, its
// advisory lock, and the files created in it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/file_error.hpp"

namespace zeb {

// One entry of a folder, as lstat sees it (a link is the link itself).
struct FolderEntry {
    std::string name;
    struct stat status;
};

// A folder held open: every name is looked up relative to it, so that the
// folder cannot be swapped for another (through a link, say) while it is in
// use. Files are created in it exclusively, never through a link and never
// over an existing file.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // path is a folder with or without its trailing separator; empty is the
    // current folder. Throws FileError.
    void open(const std::string& path);
    int fd() const { return fd_; }
    // The path as given, with a trailing separator unless empty.
    const std::string& path() const { return path_; }

    // Its own status (stat).
    struct stat status() const;
    // The entries whose names equal leaf without regard to case, in name
    // order. The folder's names are read once, at the first call, and every
    // later call (from any thread) answers from them, each entry's status
    // taken anew: a name that has gone since is left out, and leaf itself
    // is looked at even where that reading did not hold it. Names that
    // another program gives a case variant of leaf during the run are not
    // seen.
    std::vector<FolderEntry> matching(const std::string& leaf) const;
    // As find_ignoring_case, from the same reading of the names as matching.
    std::optional<std::string> find_ignoring_case(const std::string& leaf) const;
    // That reading of the names, "." and ".." included: some may have gone
    // since. Throws FileError when the folder cannot be read.
    const std::vector<std::string>& names() const;

    // Takes the folder's advisory lock, held until the folder is closed;
    // when another process holds it, calls waiting() once and waits. On a
    // file system without advisory locks it takes none.
    template <typename Waiting>
    void lock(Waiting waiting) {
        if (!try_lock()) {
            waiting();
            lock_waiting();
        }
    }

    // True once lock() holds the folder's lock (false where the file
    // system has none).
    bool locked() const { return locked_; }

    // A new empty file under a unique short name of the folder (prefix, six
    // random letters, ".tmp"), opened for reading and writing, created with
    // O_CREAT|O_EXCL|O_NOFOLLOW (so never through a link, nor over a user's
    // file). Sets name; returns the descriptor. Throws FileError naming
    // shown_as.
    int create_unique(std::string& name, const std::string& shown_as, const std::string& prefix = "$zeb") const;
    // A file of the folder without a name, for private scratch data; it
    // goes when its descriptor is closed (where the file system has no
    // unnamed files, it has a name of that prefix for a moment). Throws
    // FileError naming shown_as.
    int create_unnamed(const std::string& shown_as, const std::string& prefix = "$zeb") const;

private:
    bool try_lock();
    void lock_waiting();

    int fd_ = -1;
    bool locked_ = false;
    std::string path_;
    mutable std::once_flag listed_;
    mutable std::vector<std::string> names_;
    // For each name its length and its first and last letters without
    // regard to case: a folder of thousands is scanned through these.
    mutable std::vector<std::uint32_t> name_keys_;
};

}  // namespace zeb
