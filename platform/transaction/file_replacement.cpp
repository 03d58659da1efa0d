#include "platform/transaction/file_replacement.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/interruption.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/write_all.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

// ".zebtool-", eight hex digits of the output's name, "-": a pattern apart
// from the converter's, so that no run of one ever takes a file of the
// other, and one per output, so that a run on an output finds what killed
// runs on it left.
std::string tool_temporary_prefix(const std::string& leaf) { return hashed_temporary_prefix(".zebtool-", leaf, false); }

// Removes the temporaries of killed runs on this output: each live run
// holds a lock on its own, so one whose lock can be taken is a dead run's.
void remove_stale_tool_temporaries(const Folder& folder, const std::string& prefix) {
    constexpr std::size_t kRandomLetters = 6;
    for (const std::string& name : folder.names()) {
        if (name.size() != prefix.size() + kRandomLetters + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp"))
            continue;
        const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder.fd(), name.c_str(), 0);
        ::close(fd);
    }
}

// The prefix, six random letters or digits and ".tmp"; empty without
// randomness.
std::string random_name(const std::string& prefix) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
    std::string name = prefix;
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name + ".tmp";
}

// The new file: written whole while it has no name where the file system
// allows (O_TMPFILE), and only then linked in under a temporary name,
// which at once is renamed over the output; elsewhere written under the
// temporary name. The run's lock on it tells a later run that it lives.
class Temporary {
public:
    Temporary(const Folder& folder, const std::string& shown_as, const std::string& prefix)
        : folder_(folder), shown_as_(shown_as), prefix_(prefix) {
        fd_ = ::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
                throw FileError(shown_as, "cannot be created: " + error_text(errno));
            named_in_place();
        }
        ::flock(fd_, LOCK_EX | LOCK_NB);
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
    // The permission bits the file is to have, given again where it is
    // written again under a name.
    void set_permissions(mode_t mode) {
        permissions_ = mode;
        if (::fchmod(fd_, mode) != 0) throw FileError(shown_as_, "cannot keep its permissions: " + error_text(errno));
    }
    void write(std::string_view bytes) {
        if (const int err = write_all(fd_, bytes)) throw FileError(shown_as_, "cannot be written: " + error_text(err));
        if (name_.empty()) bytes_ = bytes;
    }
    // The whole file gets its temporary name (an unnamed one is linked in;
    // where it cannot be, it is written again under a name). Signals are
    // held from here until the rename.
    void name_it() {
        if (!name_.empty()) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = random_name(prefix_);
            if (candidate.empty()) break;
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            if (::linkat(AT_FDCWD, self.c_str(), folder_.fd(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_, "", folder_.fd(), candidate.c_str(), AT_EMPTY_PATH) == 0) {
                name_ = candidate;
                note_temporary(folder_.fd(), name_);
                return;
            }
            if (errno != EEXIST) break;
        }
        // No way to name an unnamed file here: write it again under a name.
        ::close(fd_);
        fd_ = -1;
        named_in_place();
        ::flock(fd_, LOCK_EX | LOCK_NB);
        if (permissions_) set_permissions(*permissions_);
        write(bytes_);
    }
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
    void named_in_place() {
        fd_ = folder_.create_unique(name_, shown_as_, prefix_);
        note_temporary(folder_.fd(), name_);
    }

    const Folder& folder_;
    std::string shown_as_;
    std::string prefix_;
    int fd_ = -1;
    std::string name_;
    std::string_view bytes_;
    std::optional<mode_t> permissions_;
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

    const std::string prefix = tool_temporary_prefix(parts.leaf);
    remove_stale_tool_temporaries(folder, prefix);
    Temporary temporary(folder, path, prefix);
    // The permission bits only, never a setuid, setgid or sticky bit; given
    // before the bytes, which a temporary name would otherwise show to
    // whoever the default mode lets read them.
    if (exists && S_ISREG(old.st_mode)) temporary.set_permissions(old.st_mode & 0777);
    temporary.write(bytes);
    if (::fsync(temporary.fd()) != 0) throw FileError(path, "cannot be written: " + error_text(errno));
    // From its name to the output's a signal no longer stops the program.
    SignalsHeld held;
    temporary.name_it();
    if (::fsync(temporary.fd()) != 0) throw FileError(path, "cannot be written: " + error_text(errno));
    if (!temporary.close()) throw FileError(path, "cannot be written: " + error_text(errno));
    if (::renameat(folder.fd(), temporary.name().c_str(), folder.fd(), parts.leaf.c_str()) != 0)
        throw FileError(path, "cannot be renamed into place: " + error_text(errno));
    temporary.renamed();
    ::fsync(folder.fd());
    mark_run_complete();
}

}  // namespace zeb
