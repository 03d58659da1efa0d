#include "platform/transaction/file_replacement.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/interruption.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

// A pattern apart from the converter's, whose runs remove the temporaries
// their killed runs left: no run of one ever takes a live file of the other.
constexpr const char* kToolTemporaryPrefix = ".zebtool-";

// The temporary file, removed unless it was renamed into place.
class Temporary {
public:
    Temporary(const Folder& folder, const std::string& shown_as) : folder_(folder) {
        fd_ = folder.create_unique(name_, shown_as, kToolTemporaryPrefix);
        note_temporary(folder_.fd(), name_);
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) {
            ::unlinkat(folder_.fd(), name_.c_str(), 0);
            forget_temporary(folder_.fd(), name_);
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // Closes the descriptor; errno is kept on failure.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void renamed() {
        forget_temporary(folder_.fd(), name_);
        name_.clear();
    }

private:
    const Folder& folder_;
    int fd_ = -1;
    std::string name_;
};

}  // namespace

void replace_file(const std::string& path, std::string_view bytes) {
    const PathParts parts = split_path(path);
    if (parts.leaf.empty() || parts.leaf == "." || parts.leaf == "..")
        throw FileError(path, "cannot be written: " + error_text(EISDIR));
    Folder folder;
    folder.open(parts.folder);

    struct stat old {};
    const bool exists = ::fstatat(folder.fd(), parts.leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) throw FileError(path, "cannot be examined: " + error_text(errno));
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        throw FileError(path, std::string("cannot be replaced: it is ") + kind_of(old.st_mode));
    if (exists && S_ISREG(old.st_mode) && (old.st_mode & S_IWUSR) == 0)
        throw FileError(path, "cannot be replaced: it is read-only");

    Temporary temporary(folder, path);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(temporary.fd(), data, left);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw FileError(path, "cannot be written: " + error_text(errno));
        if (put == 0) throw FileError(path, "cannot be written: no space left");
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    // The permission bits only, never a setuid, setgid or sticky bit.
    if (exists && S_ISREG(old.st_mode) && ::fchmod(temporary.fd(), old.st_mode & 0777) != 0)
        throw FileError(path, "cannot keep its permissions: " + error_text(errno));
    if (::fsync(temporary.fd()) != 0) throw FileError(path, "cannot be written: " + error_text(errno));
    if (!temporary.close()) throw FileError(path, "cannot be written: " + error_text(errno));
    // Once the name holds the new file a signal no longer stops the program.
    SignalsHeld held;
    if (::renameat(folder.fd(), temporary.name().c_str(), folder.fd(), parts.leaf.c_str()) != 0)
        throw FileError(path, "cannot be renamed into place: " + error_text(errno));
    temporary.renamed();
    mark_run_complete();
}

}  // namespace zeb
