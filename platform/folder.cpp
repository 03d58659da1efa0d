#include "platform/folder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr std::size_t kListingBufferSize = 256 * 1024;

std::string error_text(int err) { return std::strerror(err); }

// What a name and its case variants share, for a quick first test.
std::uint32_t name_key(std::string_view name) {
    if (name.empty()) return 0;
    const auto letter = [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(fold_ascii_case(c))); };
    return static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), 0xFFFF)) << 16 | letter(name.front()) << 8 |
           letter(name.back());
}

}  // namespace

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

void Folder::open(const std::string& path) {
    path_ = path;
    if (!path_.empty() && path_.back() != '/' && path_.back() != '\\') path_ += '/';
    const std::string opened = path.empty() ? "." : path;
    int fd;
    do {
        fd = ::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(opened, "cannot be opened as a folder: " + error_text(errno));
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

struct stat Folder::status() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw FileError(path_, "cannot be examined: " + error_text(errno));
    return st;
}

const std::vector<std::string>& Folder::names() const {
    std::call_once(listed_, [this] {
        const std::string shown = path_.empty() ? "." : path_;
        const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0) throw FileError(shown, "cannot be read: " + error_text(errno));
        // Read straight from the kernel in large pieces, every failure
        // checked: a listing cut short would hide a case variant.
        std::vector<char> buffer(kListingBufferSize);
        for (;;) {
            const ssize_t n = ::getdents64(listing, buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(listing);
                throw FileError(shown, "cannot be read: " + error_text(err));
            }
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
                names_.emplace_back(entry->d_name);
                name_keys_.push_back(name_key(names_.back()));
                at += entry->d_reclen;
            }
        }
        ::close(listing);
    });
    return names_;
}

std::vector<FolderEntry> Folder::matching(const std::string& leaf) const {
    std::vector<FolderEntry> found;
    bool leaf_seen = false;
    const std::vector<std::string>& all = names();
    const std::uint32_t key = name_key(leaf);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& name = all[i];
        if (name_keys_[i] != key || !equal_ignoring_case(name, leaf)) continue;
        leaf_seen = leaf_seen || name == leaf;
        FolderEntry e{name, {}};
        if (::fstatat(fd_, e.name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW) == 0) found.push_back(std::move(e));
    }
    if (!leaf_seen) {
        FolderEntry e{leaf, {}};
        if (::fstatat(fd_, e.name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW) == 0) found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return found;
}

std::optional<std::string> Folder::find_ignoring_case(const std::string& leaf) const {
    const auto kind = [&](const std::string& name) {
        struct stat st;
        return ::fstatat(fd_, name.c_str(), &st, 0) != 0 ? -1 : S_ISDIR(st.st_mode) ? 1 : 0;
    };
    if (kind(leaf) == 0) return path_ + leaf;
    for (const FolderEntry& e : matching(leaf))
        if (kind(e.name) != 1) return path_ + e.name;
    return std::nullopt;
}

bool Folder::try_lock() {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return locked_ = true;
    if (errno == EWOULDBLOCK) return false;
    // A file system without advisory locks (some network and shared
    // folders): the run goes ahead unlocked rather than not at all.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return true;
    throw FileError(path_.empty() ? "." : path_, "cannot be locked: " + error_text(errno));
}

void Folder::lock_waiting() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) throw FileError(path_.empty() ? "." : path_, "cannot be locked: " + error_text(errno));
    }
    locked_ = true;
}

int Folder::create_unique(std::string& name, const std::string& shown_as, const std::string& prefix) const {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            throw FileError(shown_as, "cannot be created: no random name: " + error_text(errno));
        std::string candidate = prefix;
        for (unsigned char r : random) candidate += kLetters[r % (sizeof kLetters - 1)];
        candidate += ".tmp";
        const int fd = ::openat(fd_, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) throw FileError(shown_as, "cannot be created: " + error_text(errno));
    }
    throw FileError(shown_as, "cannot be created: no free temporary name");
}

int Folder::create_unnamed(const std::string& shown_as, const std::string& prefix) const {
    const int fd = ::openat(fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw FileError(shown_as, "cannot be created: " + error_text(errno));
    // A file system without unnamed files: a unique name, gone at once.
    std::string name;
    const int named = create_unique(name, shown_as, prefix);
    ::unlinkat(fd_, name.c_str(), 0);
    return named;
}

}  // namespace zeb
