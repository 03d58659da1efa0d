#include "converter/output/counting_folder.hpp"

#include <algorithm>

#include "platform/files.hpp"

namespace zeb {

namespace {

// Tracks a position and the extent that writes reach.
class CountingSinkBase {
protected:
    CountingSinkBase(std::string name, std::uint64_t size, bool limited)
        : name_(std::move(name)), position_(size), extent_(size), limited_(limited) {}

    void advance(std::uint64_t count) {
        position_ += count;
        if (limited_ && position_ > kMaxBglFileSize) throw OutputTooLarge(name_);
        extent_ = std::max(extent_, position_);
    }

    std::string name_;
    std::uint64_t position_;
    std::uint64_t extent_;
    bool limited_;
};

class CountingFile final : public OutputFile, CountingSinkBase {
public:
    CountingFile(CountingFolder& folder, std::string name, std::uint64_t size)
        : CountingSinkBase(std::move(name), size, true), folder_(folder) {}
    void write(std::span<const std::uint8_t> bytes) override { advance(bytes.size()); }
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) override {
        advance(bytes.size() * count);
    }
    void seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(position_); }
    bool keeps_bytes() const override { return false; }
    void skip(std::uint64_t count) override { advance(count); }
    const std::string& name() const override { return name_; }
    void finish() override { folder_.record_size(name_, extent_); }

private:
    CountingFolder& folder_;
};

class CountingScratch final : public ScratchStore, CountingSinkBase {
public:
        // The scratch file has no limit of its own: what it holds is copied into
    // a BGL file, whose limit then applies.
    explicit CountingScratch(std::string name) : CountingSinkBase(std::move(name), 0, false) {}
    void write(std::span<const std::uint8_t> bytes) override { advance(bytes.size()); }
    void seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(position_); }
    bool keeps_bytes() const override { return false; }
    void skip(std::uint64_t count) override { advance(count); }
    const std::string& name() const override { return name_; }
    void create() override { position_ = extent_ = 0; }
    void close() override {}
    std::uint64_t size() const override { return extent_; }
    void copy_to(OutputSink& output) override { output.skip(extent_); }
};

}  // namespace

void CountingFolder::record_size(const std::string& path, std::uint64_t size) {
    for (auto& entry : sizes_) {
        if (entry.first == path) {
            entry.second = size;
            return;
        }
    }
    sizes_.emplace_back(path, size);
}

std::unique_ptr<OutputFile> CountingFolder::create(const std::string& path) {
    return std::make_unique<CountingFile>(*this, path, 0);
}

std::unique_ptr<OutputFile> CountingFolder::reopen_for_append(const std::string& path) {
    std::uint64_t size = 0;
    for (const auto& entry : sizes_)
        if (entry.first == path) size = entry.second;
    return std::make_unique<CountingFile>(*this, path, size);
}

std::unique_ptr<ScratchStore> CountingFolder::scratch(const std::string& path) {
    return std::make_unique<CountingScratch>(path);
}

void CountingFolder::remove(const std::string& path) {
    std::string existing = existing_or_given(path);
    if (file_exists(existing)) removed_.push_back(existing);
}

}  // namespace zeb
