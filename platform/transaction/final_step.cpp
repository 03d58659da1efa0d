#include "platform/transaction/final_step.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/interruption.hpp"
#include "platform/transaction/folder_checks.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

// A file of more names than this one is another file too (a hard link to
// a file outside the folder, say): a new empty file takes the name, with
// the old one's permission bits, and the other names keep their content.
void replace_by_empty_file(const std::string& path, const struct stat& old) {
    const PathParts parts = split_folder(path);
    Folder folder;
    folder.open(parts.folder);
    std::string temp;
    const int fd = folder.create_unique(temp, path);
    const bool made = ::fchmod(fd, old.st_mode & 0777) == 0 && ::close(fd) == 0;
    const int err = errno;
    if (!made || ::renameat(folder.fd(), temp.c_str(), folder.fd(), parts.leaf.c_str()) != 0) {
        const int rename_err = made ? errno : err;
        ::unlinkat(folder.fd(), temp.c_str(), 0);
        throw FileError(path, "cannot be made: " + error_text(rename_err));
    }
}

// "$temp.fil" as the format's users expect it after a run: there, empty.
// Never opened through a link, never waiting on a pipe, and never emptied
// in place when it has other names.
void leave_scratch_file_empty(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(path, "cannot be made: " + error_text(errno));
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool linked = regular && st.st_nlink > 1;
    const bool emptied = regular && (linked || st.st_size == 0 || ::ftruncate(fd, 0) == 0);
    const int err = errno;
    ::close(fd);
    if (!regular) throw FileError(path, "is no ordinary file");
    if (!emptied) throw FileError(path, "cannot be emptied: " + error_text(err));
    if (linked) replace_by_empty_file(path, st);
}

// A name for a file moved aside in the final step, free in the folder.
std::string aside_name(const Folder& folder, const std::string& prefix) {
    std::string name;
    const int fd = folder.create_unique(name, "a file set aside", prefix);
    ::close(fd);
    return name;  // an empty file of ours, which the rename replaces
}

}  // namespace

std::string run_temporary_prefix(const std::string& base) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : split_folder(base).leaf) {
        hash ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return std::string("$zeb") + digits + "-";
}

std::size_t remove_stale_temporaries(const Folder& folder, const std::string& prefix) {
    if (!folder.locked()) return 0;
    constexpr std::size_t kRandomLetters = 6;
    std::size_t removed = 0;
    for (const std::string& name : folder.names()) {
        if (name.size() != prefix.size() + kRandomLetters + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp"))
            continue;
        struct stat st;
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(folder.fd(), name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

struct FinalStep::Replacement {
    std::string path;    // as the run names it
    std::string leaf;    // the final name as the run gives it
    std::string temp;    // the temporary's name in the folder
    std::string target;  // the name it takes, once settled
    int fd = -1;
    bool renamed = false;
};

struct FinalStep::Change {
    std::string aside;  // the old file's name of the run; empty: the name was free
    std::string name;   // its own name
};

FinalStep::FinalStep(const Folder& folder, std::string temporary_prefix)
    : folder_(folder), temporary_prefix_(std::move(temporary_prefix)) {}

FinalStep::~FinalStep() { discard(); }

void FinalStep::replace(std::string path, std::string temp, int fd) {
    auto r = std::make_unique<Replacement>();
    r->leaf = split_folder(path).leaf;
    r->path = std::move(path);
    r->temp = std::move(temp);
    r->fd = fd;
    try {
        replacements_.push_back(std::move(r));
    } catch (...) {
        ::close(fd);
        ::unlinkat(folder_.fd(), r->temp.c_str(), 0);
        forget_temporary(folder_.fd(), r->temp);
        throw;
    }
}

void FinalStep::remove_if_allowed(std::string path) { removals_if_allowed_.push_back(std::move(path)); }
void FinalStep::remove(std::string path) { removals_.push_back(std::move(path)); }
void FinalStep::leave_empty(std::string path) { scratch_name_ = std::move(path); }

void FinalStep::commit() {
    SignalsHeld held;
    settle_new_files();
    check_again();
    if (scratch_name_) leave_scratch_file_empty(*scratch_name_);
    rename_into_place();
    set_aside_removals();
    mark_run_complete();
    delete_what_may_go();
    drop_second_names();
    discard();
}

// First what changes no name: every file whole on disk with its mode. One
// that replaces an old file has its writeback started, since a rename over
// a file waits for the new file's data on some file systems (ext4); a new
// name waits for nothing, and starting the writeback here would only keep
// the run waiting on the disk.
void FinalStep::settle_new_files() {
    for (auto& r : replacements_) {
        const std::vector<FolderEntry> entries = folder_.matching(r->leaf);
        r->target = target_of(entries, r->leaf);
        // The permission bits only: a setuid, setgid or sticky bit the old
        // file had is no part of the new one.
        bool replaces = false;
        for (const FolderEntry& e : entries) {
            if (e.name != r->target) continue;
            replaces = true;
            if (S_ISREG(e.status.st_mode) && ::fchmod(r->fd, e.status.st_mode & 0777) != 0)
                throw FileError(r->path, "cannot take the old file's permissions: " + error_text(errno));
        }
        if (replaces) ::sync_file_range(r->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        const int fd = r->fd;
        r->fd = -1;
        if (::close(fd) != 0) throw FileError(r->path, "cannot be written: " + error_text(errno));
    }
}

// What may have changed since the check, or what it cannot see (another
// process's file in an output's place), is found before any name changes.
void FinalStep::check_again() const {
    for (const auto& r : replacements_)
        if (auto refusal = replace_refusal(folder_, r->path)) throw FileError(r->path, *refusal);
    for (const std::string& path : removals_)
        if (auto refusal = delete_refusal(folder_, path)) throw FileError(path, *refusal);
}

// Sets the file of that name aside under a name of the run, as a second
// name where keep_name asks for it and the folder allows one (so that the
// name never goes missing), else moved. False with errno when it cannot.
bool FinalStep::set_aside(const std::string& name, bool keep_name) {
    const int dir = folder_.fd();
    const std::string aside = aside_name(folder_, temporary_prefix_);
    note_temporary(dir, aside);
    const bool linked =
        keep_name && (::unlinkat(dir, aside.c_str(), 0) == 0 && ::linkat(dir, name.c_str(), dir, aside.c_str(), 0) == 0);
    if (!linked && ::renameat(dir, name.c_str(), dir, aside.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(dir, aside.c_str(), 0);
        forget_temporary(dir, aside);
        errno = err;
        return false;
    }
    changes_.push_back({aside, name});
    return true;
}

// Undoes the changes, the last first; the first name that could not be put
// back, with the reason, or nothing.
std::string FinalStep::put_back() {
    const int dir = folder_.fd();
    std::string failed;
    for (auto c = changes_.rbegin(); c != changes_.rend(); ++c) {
        const bool ok = c->aside.empty() ? ::unlinkat(dir, c->name.c_str(), 0) == 0 || errno == ENOENT
                                         : ::renameat(dir, c->aside.c_str(), dir, c->name.c_str()) == 0;
        if (!ok && failed.empty()) failed = c->name + ": " + error_text(errno);
        if (ok && !c->aside.empty()) {
            // A second name of the file the name still holds: the rename
            // did nothing.
            ::unlinkat(dir, c->aside.c_str(), 0);
            forget_temporary(dir, c->aside);
        }
    }
    changes_.clear();
    return failed;
}

void FinalStep::fail(const std::string& path, const std::string& reason) {
    const std::string failed = put_back();
    if (!failed.empty())
        throw PartlyInstalled(path, reason + "; and an old file could not be put back (" + failed +
                                        "): some files are new, others old");
    throw FileError(path, reason);
}

// Each old file stays reachable under a name of the run until every new
// file is in place, so that a step that fails part-way puts the old files
// back.
void FinalStep::rename_into_place() {
    const int dir = folder_.fd();
    for (auto& r : replacements_) {
        bool target_exists = false;
        for (const FolderEntry& e : folder_.matching(r->leaf)) {
            if (e.name == r->target) {
                target_exists = true;
                continue;
            }
            // A stale case variant goes; one that cannot go is a failure.
            if (deletable_kind(e.status) && !set_aside(e.name, false))
                fail(r->path, "its case variant " + e.name + " cannot be deleted: " + error_text(errno));
        }
        if (target_exists && !set_aside(r->target, true))
            fail(r->path, "the old file cannot be set aside: " + error_text(errno));
        if (before_rename_) before_rename_(r->target);
        if (::renameat(dir, r->temp.c_str(), dir, r->target.c_str()) != 0)
            fail(r->path, "cannot be renamed into place: " + error_text(errno));
        if (!target_exists) changes_.push_back({"", r->target});
        forget_temporary(dir, r->temp);
        r->renamed = true;
    }
}

// The files that must go are set aside, every case variant, so that a
// failure puts them back too.
void FinalStep::set_aside_removals() {
    for (const std::string& path : removals_) {
        const std::string leaf = split_folder(path).leaf;
        for (const FolderEntry& e : folder_.matching(leaf))
            if (deletable_kind(e.status) && !set_aside(e.name, false))
                fail(path, "cannot be deleted: " + subject(e, leaf) + ": " + error_text(errno));
    }
}

// A file to delete that the user protected, or that cannot be deleted,
// stays; the step is complete without its deletion.
void FinalStep::delete_what_may_go() {
    const int dir = folder_.fd();
    const struct stat here = folder_.status();
    for (const std::string& path : removals_if_allowed_) {
        const std::string leaf = split_folder(path).leaf;
        for (const FolderEntry& e : folder_.matching(leaf)) {
            if (!deletable_kind(e.status)) continue;
            if (auto refusal = entry_delete_refusal(folder_, here, e, leaf))
                kept_.push_back(kept_line(path, *refusal));
            else if (::unlinkat(dir, e.name.c_str(), 0) != 0 && errno != ENOENT)
                kept_.push_back(kept_line(path, "cannot be deleted: " + subject(e, leaf) + ": " + error_text(errno)));
        }
    }
}

// The old files' second names go last: freeing a large file takes a while.
void FinalStep::drop_second_names() {
    const int dir = folder_.fd();
    for (const Change& c : changes_) {
        if (c.aside.empty()) continue;
        ::unlinkat(dir, c.aside.c_str(), 0);
        forget_temporary(dir, c.aside);
    }
    changes_.clear();
}

void FinalStep::discard() noexcept {
    SignalsHeld held;
    for (auto& r : replacements_) {
        if (r->fd >= 0) ::close(r->fd);
        r->fd = -1;
        if (r->renamed) continue;
        ::unlinkat(folder_.fd(), r->temp.c_str(), 0);
        forget_temporary(folder_.fd(), r->temp);
        r->renamed = true;
    }
}

}  // namespace zeb
