#include "platform/transaction/folder_checks.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// In a sticky folder only the owner of a file (or of the folder) may delete
// or replace it.
bool may_not_delete(const struct stat& folder, const struct stat& file) {
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && me != 0 && me != file.st_uid && me != folder.st_uid;
}

// The file system's own protections (chattr +i, +a), which no permission
// bit shows and which forbid replacing or deleting the file; root too.
const char* attribute_protection(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return nullptr;
    if (flags & FS_IMMUTABLE_FL) return "immutable";
    if (flags & FS_APPEND_FL) return "append-only";
    return nullptr;
}

const char* attribute_protection(const Folder& folder, const std::string& name) {
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const char* protection = attribute_protection(fd);
    ::close(fd);
    return protection;
}

std::optional<std::string> folder_refusal(const Folder& folder, const struct stat& st) {
    if (read_only(st)) return std::string("its folder is read-only");
    if (const char* protection = attribute_protection(folder.fd())) return std::string("its folder is ") + protection;
    if (::faccessat(folder.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return "its folder may not be written: " + error_text(errno);
    return std::nullopt;
}

}  // namespace

std::string subject(const FolderEntry& entry, const std::string& leaf) {
    return entry.name == leaf ? std::string("it") : entry.name;
}

std::string target_of(const std::vector<FolderEntry>& entries, const std::string& leaf) {
    for (const FolderEntry& e : entries)
        if (e.name == leaf) return leaf;
    for (const FolderEntry& e : entries)
        if (S_ISREG(e.status.st_mode) || S_ISLNK(e.status.st_mode)) return e.name;
    return leaf;
}

bool deletable_kind(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode); }

std::optional<std::string> replace_refusal(const Folder& folder, const std::string& path) {
    const std::string leaf = split_folder(path).leaf;
    // The temporaries' short names fit any folder; the final name must too.
    const long name_max = ::fpathconf(folder.fd(), _PC_NAME_MAX);
    if (name_max > 0 && leaf.size() > static_cast<std::size_t>(name_max))
        return "cannot be created: " + error_text(ENAMETOOLONG);
    const struct stat here = folder.status();
    if (auto refusal = folder_refusal(folder, here)) return "cannot be created: " + *refusal;
    for (const FolderEntry& e : folder.matching(leaf)) {
        const std::string who = subject(e, leaf);
        if (!deletable_kind(e.status)) return "cannot be replaced: " + who + " is " + kind_of(e.status.st_mode);
        if (S_ISREG(e.status.st_mode)) {
            if (read_only(e.status)) return "cannot be replaced: " + who + " is read-only";
            if (const char* protection = attribute_protection(folder, e.name))
                return "cannot be replaced: " + who + " is " + protection;
            if (::faccessat(folder.fd(), e.name.c_str(), W_OK, AT_EACCESS) != 0)
                return "cannot be replaced: " + who + " may not be written: " + error_text(errno);
        }
        if (may_not_delete(here, e.status)) return "cannot be replaced: " + who + " belongs to another user";
    }
    return std::nullopt;
}

std::optional<std::string> entry_delete_refusal(const Folder& folder, const struct stat& here, const FolderEntry& e,
                                                const std::string& leaf) {
    const std::string who = subject(e, leaf);
    if (auto refusal = folder_refusal(folder, here)) return "cannot be deleted: " + *refusal;
    if (S_ISREG(e.status.st_mode)) {
        if (read_only(e.status)) return "cannot be deleted: " + who + " is read-only";
        if (const char* protection = attribute_protection(folder, e.name))
            return "cannot be deleted: " + who + " is " + protection;
        if (::faccessat(folder.fd(), e.name.c_str(), W_OK, AT_EACCESS) != 0)
            return "cannot be deleted: " + who + " may not be written: " + error_text(errno);
    }
    if (may_not_delete(here, e.status)) return "cannot be deleted: " + who + " belongs to another user";
    return std::nullopt;
}

std::string kept_line(const std::string& path, const std::string& reason) {
    return path + ": " + reason + "; it stays";
}

std::optional<std::string> delete_refusal(const Folder& folder, const std::string& path) {
    const std::string leaf = split_folder(path).leaf;
    const struct stat here = folder.status();
    for (const FolderEntry& e : folder.matching(leaf)) {
        if (!deletable_kind(e.status)) continue;  // a folder of that name is no BGL file
        if (auto refusal = entry_delete_refusal(folder, here, e, leaf)) return refusal;
    }
    return std::nullopt;
}

std::optional<std::string> scratch_refusal(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return "cannot be examined: " + error_text(errno);
        const std::string folder = split_folder(path).folder;
        if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return "cannot be created: " + error_text(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) return std::string("is ") + kind_of(st.st_mode) + ", not an ordinary file";
    if (read_only(st)) return std::string("cannot be emptied: it is read-only");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const char* protection = fd >= 0 ? attribute_protection(fd) : nullptr;
    if (fd >= 0) ::close(fd);
    if (protection) return std::string("cannot be emptied: it is ") + protection;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return "cannot be emptied: " + error_text(errno);
    return std::nullopt;
}

}  // namespace zeb
