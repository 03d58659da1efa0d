#include "converter/output/disk_folder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/output/bgl_header.hpp"
#include "platform/bytes.hpp"
#include "platform/interruption.hpp"

namespace zeb {

namespace {

constexpr std::size_t kScratchCopyChunk = 64000;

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

std::string subject(const FolderEntry& entry, const std::string& leaf) {
    return entry.name == leaf ? std::string("it") : entry.name;
}

// The name a new file takes: the output's own when it exists, otherwise the
// first case variant, otherwise the name as the run gives it.
std::string target_of(const std::vector<FolderEntry>& entries, const std::string& leaf) {
    for (const FolderEntry& e : entries)
        if (e.name == leaf) return leaf;
    for (const FolderEntry& e : entries)
        if (S_ISREG(e.status.st_mode) || S_ISLNK(e.status.st_mode)) return e.name;
    return leaf;
}

bool deletable_kind(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode); }

}  // namespace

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

namespace {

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

}  // namespace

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
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return "cannot be emptied: " + error_text(errno);
    return std::nullopt;
}

// ---- the run on disk

struct DiskFolder::Pending {
    std::string name;  // as the run names it
    std::string leaf;  // the final name as the run gives it
    std::string temp;  // the temporary's name in the folder
    FileWriter writer;
    bool complete = false;
    bool renamed = false;
};

namespace {

// A file of this run, written to its temporary.
class PendingFileSink : public OutputFile {
public:
    explicit PendingFileSink(DiskFolder::Pending& pending) : p_(pending) {}

    void write(std::span<const std::uint8_t> bytes) override {
        check_size(bytes.size());
        p_.writer.write(bytes);
    }
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) override {
        check_size(bytes.size() * count);
        p_.writer.write_repeated(bytes, count);
    }
    void seek(std::uint32_t position) override { p_.writer.seek(position); }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(p_.writer.position()); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return p_.name; }
    void finish() override {
        p_.writer.flush();
        p_.complete = finished_ = true;
    }

protected:
    DiskFolder::Pending& p_;
    bool finished_ = false;

private:
    void check_size(std::uint64_t count) const {
        if (p_.writer.position() + count > kMaxBglFileSize) throw OutputTooLarge(p_.name);
    }
};

// A new BGL file; unfinished, it is no part of the installation.
class NewDiskFile final : public PendingFileSink {
public:
    using PendingFileSink::PendingFileSink;
    ~NewDiskFile() override {
        if (!finished_) p_.complete = false;
    }
};

// A file finished earlier in this run, extended at its end; unless finished
// again it is taken back to what it held (the end state of status 5 keeps
// the airport pass's -zeb1).
class AppendedDiskFile final : public PendingFileSink {
public:
    explicit AppendedDiskFile(DiskFolder::Pending& pending) : PendingFileSink(pending) {
        p_.writer.flush();
        const int fd = p_.writer.fd();
        struct stat st;
        if (::fstat(fd, &st) != 0) throw FileError(p_.name, "cannot be examined: " + error_text(errno));
        header_.resize(BglHeader::kSize);
        const ssize_t got = ::pread(fd, header_.data(), header_.size(), 0);
        if (got < 0) throw FileError(p_.name, "cannot be read: " + error_text(errno));
        header_.resize(static_cast<std::size_t>(got));
        original_size_ = static_cast<std::uint64_t>(st.st_size);
        p_.writer.seek(original_size_);
    }

    ~AppendedDiskFile() override {
        if (finished_) return;
        // Bytes still buffered are dropped unwritten: after a failed write (a
        // full disk) writing them would only fail again.
        p_.writer.drop_buffered();
        try {
            p_.writer.truncate(original_size_);
            p_.writer.seek(0);
            p_.writer.write(header_);
            p_.writer.flush();
        } catch (const FileError&) {
            p_.complete = false;
        }
    }

private:
    Bytes header_;
    std::uint64_t original_size_ = 0;
};

// The run's private scratch data: an unnamed file of the outputs' folder,
// named in messages as what it is ("scratch data in the current folder"),
// never as "$temp.fil", which it is not.
class DiskScratch final : public ScratchStore {
public:
    DiskScratch(const Folder& folder, std::string name, const std::string& prefix) : name_(std::move(name)) {
        // Where the file system has no unnamed files, the file has a name
        // for a moment; no signal may end the run then.
        SignalsHeld held;
        const int fd = folder.create_unnamed(name_, prefix);
        try {
            writer_.adopt(fd, name_);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }

    void create() override {
        writer_.drop_buffered();
        writer_.truncate(0);
        writer_.seek(0);
        size_ = 0;
    }
    void write(std::span<const std::uint8_t> bytes) override {
        writer_.write(bytes);
        size_ += bytes.size();
    }
    void seek(std::uint32_t position) override { writer_.seek(position); }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(writer_.position()); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return name_; }
    void close() override { writer_.flush(); }
    std::uint64_t size() const override { return size_; }

    void copy_to(OutputSink& output) override {
        writer_.flush();
        Bytes chunk(kScratchCopyChunk);
        std::uint64_t copied = 0;
        for (;;) {
            ssize_t got;
            do {
                got = ::pread(writer_.fd(), chunk.data(), chunk.size(), static_cast<off_t>(copied));
            } while (got < 0 && errno == EINTR);
            if (got < 0) throw FileError(name_, "cannot be read: " + error_text(errno));
            if (got > 0) output.write(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
            copied += static_cast<std::uint64_t>(got);
            if (got == 0 || copied >= size_) break;
        }
        if (copied != size_) throw FileError(name_, "changed while it was being copied");
    }

private:
    std::string name_;
    FileWriter writer_;
    std::uint64_t size_ = 0;
};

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

DiskFolder::DiskFolder(const Folder& folder, std::string temporary_prefix)
    : folder_(folder), temporary_prefix_(std::move(temporary_prefix)) {}

DiskFolder::~DiskFolder() { discard(); }

std::unique_ptr<OutputFile> DiskFolder::create(const std::string& path) {
    if (auto refusal = replace_refusal(folder_, path)) throw FileError(path, *refusal);
    auto pending = std::make_unique<Pending>();
    pending->name = path;
    pending->leaf = split_folder(path).leaf;
    // Room for it first: once the temporary exists, nothing may fail before
    // the folder knows it, or the file would outlive the run.
    pending_.reserve(pending_.size() + 1);
    {
        SignalsHeld held;
        const int fd = folder_.create_unique(pending->temp, path, temporary_prefix_);
        try {
            note_temporary(folder_.fd(), pending->temp);
            pending->writer.adopt(fd, path);
        } catch (...) {
            ::close(fd);
            ::unlinkat(folder_.fd(), pending->temp.c_str(), 0);
            forget_temporary(folder_.fd(), pending->temp);
            throw;
        }
    }
    for (auto& p : pending_) {
        if (p->name == path && !p->renamed) {
            SignalsHeld held;
            p->writer.abandon();
            ::unlinkat(folder_.fd(), p->temp.c_str(), 0);
            forget_temporary(folder_.fd(), p->temp);
            p->renamed = true;  // gone
        }
    }
    pending_.push_back(std::move(pending));
    return std::make_unique<NewDiskFile>(*pending_.back());
}

std::unique_ptr<OutputFile> DiskFolder::reopen_for_append(const std::string& path) {
    for (auto& p : pending_)
        if (p->name == path && p->complete && !p->renamed) return std::make_unique<AppendedDiskFile>(*p);
    throw FileError(path, "cannot be reopened: it was not written in this run");
}

std::unique_ptr<ScratchStore> DiskFolder::scratch(const std::string& path) {
    if (auto refusal = scratch_refusal(path)) throw FileError(path, *refusal);
    scratch_name_ = path;
    const std::string where = folder_.path().empty() ? std::string("the current folder") : folder_.path();
    return std::make_unique<DiskScratch>(folder_, "scratch data in " + where, temporary_prefix_);
}

void DiskFolder::remove(const std::string& path) { removals_.push_back(path); }

namespace {

// A name for a file moved aside in the final step, free in the folder.
std::string aside_name(const Folder& folder, const std::string& prefix) {
    std::string name;
    const int fd = folder.create_unique(name, "a file set aside", prefix);
    ::close(fd);
    return name;  // an empty file of ours, which the rename replaces
}

}  // namespace

void DiskFolder::commit() {
    SignalsHeld held;
    // First what changes no name: every file whole on disk with its mode.
    // One that replaces an old file has its writeback started, since a
    // rename over a file waits for the new file's data on some file systems
    // (ext4); a new name waits for nothing, and starting the writeback here
    // would only keep the run waiting on the disk.
    std::vector<std::string> targets;
    for (auto& p : pending_) {
        if (!p->complete || p->renamed) {
            targets.emplace_back();
            continue;
        }
        const std::vector<FolderEntry> entries = folder_.matching(p->leaf);
        targets.push_back(target_of(entries, p->leaf));
        p->writer.flush();
        // The permission bits only: a setuid, setgid or sticky bit the old
        // file had is no part of the new one.
        bool replaces = false;
        for (const FolderEntry& e : entries) {
            if (e.name != targets.back()) continue;
            replaces = true;
            if (S_ISREG(e.status.st_mode) && ::fchmod(p->writer.fd(), e.status.st_mode & 0777) != 0)
                throw FileError(p->name, "cannot take the old file's permissions: " + error_text(errno));
        }
        if (replaces) ::sync_file_range(p->writer.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        p->writer.close();
    }
    // What may have changed since the check, or what it cannot see (another
    // process's file in an output's place), is found before any name
    // changes.
    for (auto& p : pending_) {
        if (!p->complete || p->renamed) continue;
        if (auto refusal = replace_refusal(folder_, p->name)) throw FileError(p->name, *refusal);
    }
    if (scratch_name_) leave_scratch_file_empty(*scratch_name_);

    // The final step. Each old file stays reachable under a name of the run
    // until every new file is in place (a second name where the folder
    // allows one, so the output's name never goes missing; else moved
    // aside), so that a step that fails part-way puts the old files back.
    const int dir = folder_.fd();
    struct Change {
        std::string aside;  // the old file's name of the run; empty: the name was free
        std::string name;   // its own name
    };
    std::vector<Change> changes;
    const auto set_aside = [&](const std::string& name, bool keep_name) {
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
        changes.push_back({aside, name});
        return true;
    };
    const auto put_back = [&]() {
        std::string failed;
        for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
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
        return failed;
    };
    const auto fail = [&](const std::string& path, const std::string& reason) {
        const std::string failed = put_back();
        if (!failed.empty())
            throw PartlyInstalled(path, reason + "; and an old file could not be put back (" + failed +
                                            "): some files are new, others old");
        throw FileError(path, reason);
    };
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Pending& p = *pending_[i];
        if (!p.complete || p.renamed) continue;
        bool target_exists = false;
        for (const FolderEntry& e : folder_.matching(p.leaf)) {
            if (e.name == targets[i]) {
                target_exists = true;
                continue;
            }
            // A stale case variant goes; one that cannot go is a failure.
            if (deletable_kind(e.status) && !set_aside(e.name, false))
                fail(p.name, "its case variant " + e.name + " cannot be deleted: " + error_text(errno));
        }
        if (target_exists && !set_aside(targets[i], true))
            fail(p.name, "the old file cannot be set aside: " + error_text(errno));
        if (before_rename_) before_rename_(targets[i]);
        if (::renameat(dir, p.temp.c_str(), dir, targets[i].c_str()) != 0)
            fail(p.name, "cannot be renamed into place: " + error_text(errno));
        if (!target_exists) changes.push_back({"", targets[i]});
        forget_temporary(dir, p.temp);
        p.renamed = true;
    }
    mark_run_complete();
    // A file to delete that the user protected, or that cannot be deleted,
    // stays; the installation is complete without its deletion. The old
    // files' second names go last: freeing a large file takes a while.
    const struct stat here = folder_.status();
    for (const std::string& path : removals_) {
        const std::string leaf = split_folder(path).leaf;
        for (const FolderEntry& e : folder_.matching(leaf)) {
            if (!deletable_kind(e.status)) continue;
            if (auto refusal = entry_delete_refusal(folder_, here, e, leaf))
                kept_.push_back(kept_line(path, *refusal));
            else if (::unlinkat(dir, e.name.c_str(), 0) != 0 && errno != ENOENT)
                kept_.push_back(kept_line(path, "cannot be deleted: " + subject(e, leaf) + ": " + error_text(errno)));
        }
    }
    for (const Change& c : changes) {
        if (c.aside.empty()) continue;
        ::unlinkat(dir, c.aside.c_str(), 0);
        forget_temporary(dir, c.aside);
    }
    discard();
}

void DiskFolder::discard() noexcept {
    SignalsHeld held;
    for (auto& p : pending_) {
        if (p->renamed) continue;
        p->writer.abandon();
        ::unlinkat(folder_.fd(), p->temp.c_str(), 0);
        forget_temporary(folder_.fd(), p->temp);
        p->renamed = true;
    }
}

// ---- the checking run

std::unique_ptr<OutputFile> CheckingFolder::create(const std::string& path) {
    if (auto refusal = replace_refusal(folder_, path)) throw FileError(path, *refusal);
    return counting_.create(path);
}

std::unique_ptr<ScratchStore> CheckingFolder::scratch(const std::string& path) {
    if (auto refusal = scratch_refusal(path)) throw FileError(path, *refusal);
    return counting_.scratch(path);
}

void CheckingFolder::remove(const std::string& path) {
    if (auto refusal = delete_refusal(folder_, path)) {
        kept_.push_back(kept_line(path, *refusal));
    } else if (const std::optional<std::string> existing = folder_.find_ignoring_case(split_folder(path).leaf)) {
        // From the run's one reading of the folder's names.
        if (file_exists(*existing)) counting_.record_removal(*existing);
    }
}

}  // namespace zeb
