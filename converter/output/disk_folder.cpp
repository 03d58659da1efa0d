#include "converter/output/disk_folder.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converter/output/bgl_header.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/transaction/folder_checks.hpp"
#include "platform/bytes.hpp"
#include "platform/interruption.hpp"

namespace zeb {

namespace {

constexpr std::size_t kScratchCopyChunk = 64000;

std::string error_text(int err) { return std::strerror(err); }

}  // namespace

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

}  // namespace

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

void DiskFolder::commit() {
    FinalStep step(folder_, temporary_prefix_);
    {
        SignalsHeld held;
        for (auto& p : pending_) {
            if (!p->complete || p->renamed) continue;
            const int fd = p->writer.release();
            p->renamed = true;  // the step's from here on
            step.replace(p->name, p->temp, fd);
        }
    }
    for (const std::string& path : removals_) step.remove_if_allowed(path);
    if (scratch_name_) step.leave_empty(*scratch_name_);
    if (before_rename_) step.before_rename(before_rename_);
    step.commit();
    kept_ = step.kept();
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
