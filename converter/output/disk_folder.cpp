// The outputs on disk. A new BGL file is written under a temporary name and
// renamed over its final name only when complete, so that no run leaves a
// BGL file that looks complete but is not; a file reopened to be extended is
// cut back to what it held when the extension fails.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "converter/output/bgl_header.hpp"
#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"
#include "platform/files.hpp"

namespace zeb {

namespace {

constexpr std::size_t kScratchCopyChunk = 64000;

class DiskSinkBase {
protected:
    void check_size(std::uint64_t position, std::uint64_t count, const std::string& name) const {
        if (position + count > kMaxBglFileSize) throw OutputTooLarge(name);
    }
};

// A new BGL file, written under "<final>.tmp".
class NewDiskFile final : public OutputFile, DiskSinkBase {
public:
    explicit NewDiskFile(const std::string& path) : final_path_(existing_or_given(path)), name_(path) {
        temp_path_ = final_path_ + ".tmp";
        try {
            writer_.open(temp_path_, FileWriter::Mode::create);
        } catch (const FileError& e) {
            throw FileError(name_, e.reason());
        }
    }

    ~NewDiskFile() override {
        if (!finished_) {
            writer_.abandon();
            ::unlink(temp_path_.c_str());
        }
    }

    void write(std::span<const std::uint8_t> bytes) override {
        check_size(writer_.position(), bytes.size(), name_);
        guarded([&] { writer_.write(bytes); });
    }
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) override {
        check_size(writer_.position(), bytes.size() * count, name_);
        guarded([&] { writer_.write_repeated(bytes, count); });
    }
    void seek(std::uint32_t position) override {
        guarded([&] { writer_.seek(position); });
    }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(writer_.position()); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return name_; }

    void finish() override {
        guarded([&] { writer_.close(); });
        if (std::rename(temp_path_.c_str(), final_path_.c_str()) != 0)
            throw FileError(name_, std::string("cannot be renamed into place: ") + std::strerror(errno));
        finished_ = true;
    }

private:
    template <typename F>
    void guarded(F&& operation) {
        try {
            operation();
        } catch (const FileError& e) {
            throw FileError(name_, e.reason());
        }
    }

    std::string final_path_;
    std::string temp_path_;
    std::string name_;
    FileWriter writer_;
    bool finished_ = false;
};

// An existing BGL file extended at its end; rolled back unless finished.
class AppendedDiskFile final : public OutputFile, DiskSinkBase {
public:
    explicit AppendedDiskFile(const std::string& path) : path_(existing_or_given(path)), name_(path) {
        FileReader reader;
        if (!reader.open(path_)) throw FileError(name_, "cannot be reopened");
        header_.resize(BglHeader::kSize);
        header_.resize(reader.read(header_));
        reader.close();
        writer_.open(path_, FileWriter::Mode::update);
        original_size_ = writer_.position();
    }

    ~AppendedDiskFile() override {
        if (finished_) return;
        // Bytes still buffered are dropped unwritten: after a failed write (a
        // full disk) flushing them would only fail again.
        writer_.abandon();
        try {
            writer_.open(path_, FileWriter::Mode::update);
            writer_.truncate(original_size_);
            writer_.seek(0);
            writer_.write(header_);
            writer_.close();
        } catch (const FileError&) {
            writer_.abandon();
            ::unlink(path_.c_str());
        }
    }

    void write(std::span<const std::uint8_t> bytes) override {
        check_size(writer_.position(), bytes.size(), name_);
        writer_.write(bytes);
    }
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) override {
        check_size(writer_.position(), bytes.size() * count, name_);
        writer_.write_repeated(bytes, count);
    }
    void seek(std::uint32_t position) override { writer_.seek(position); }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(writer_.position()); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return name_; }
    void finish() override {
        writer_.close();
        finished_ = true;
    }

private:
    std::string path_;
    std::string name_;
    FileWriter writer_;
    Bytes header_;
    std::uint64_t original_size_ = 0;
    bool finished_ = false;
};

class DiskScratch final : public ScratchStore {
public:
    explicit DiskScratch(std::string path) : path_(std::move(path)) {}

    void create() override {
        writer_.open(path_, FileWriter::Mode::create);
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
    const std::string& name() const override { return path_; }
    void close() override { writer_.close(); }
    std::uint64_t size() const override { return size_; }

    void copy_to(OutputSink& output) override {
        FileReader reader;
        if (!reader.open(path_)) throw FileError(path_, "cannot be reopened for reading");
        Bytes chunk(kScratchCopyChunk);
        std::uint64_t copied = 0;
        for (;;) {
            std::size_t got = reader.read(chunk);
            if (got > 0) output.write(std::span<const std::uint8_t>(chunk.data(), got));
            copied += got;
            if (got < chunk.size()) break;
        }
        if (copied != size_) throw FileError(path_, "changed while it was being copied");
    }

private:
    std::string path_;
    FileWriter writer_;
    std::uint64_t size_ = 0;
};

class DiskFolder final : public OutputFolder {
public:
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        return std::make_unique<NewDiskFile>(path);
    }
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override {
        return std::make_unique<AppendedDiskFile>(path);
    }
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override {
        return std::make_unique<DiskScratch>(path);
    }
    void remove(const std::string& path) override {
        std::string existing = existing_or_given(path);
        if (file_exists(existing)) ::unlink(existing.c_str());
    }
};

}  // namespace

std::unique_ptr<OutputFolder> make_disk_folder() { return std::make_unique<DiskFolder>(); }

}  // namespace zeb
