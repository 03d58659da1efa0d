#include "tests/support/memory_folder.hpp"

namespace zeb::testing {

class MemoryFile final : public OutputFile {
public:
    MemoryFile(MemoryFolder& folder, std::string path, Bytes initial)
        : folder_(folder), path_(std::move(path)), bytes_(std::move(initial)), sink_(path_, &bytes_) {
        sink_.seek(static_cast<std::uint32_t>(bytes_.size()));
    }
    void write(std::span<const std::uint8_t> data) override { sink_.write(data); }
    void seek(std::uint32_t position) override { sink_.seek(position); }
    std::uint32_t position() const override { return sink_.position(); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { sink_.skip(count); }
    const std::string& name() const override { return path_; }
    void finish() override { folder_.files_[path_] = bytes_; }

private:
    MemoryFolder& folder_;
    std::string path_;
    Bytes bytes_;
    MemorySink sink_;
};

std::unique_ptr<OutputFile> MemoryFolder::create(const std::string& path) {
    return std::make_unique<MemoryFile>(*this, path, Bytes{});
}

std::unique_ptr<OutputFile> MemoryFolder::reopen_for_append(const std::string& path) {
    return std::make_unique<MemoryFile>(*this, path, files_.at(path));
}

std::unique_ptr<ScratchStore> MemoryFolder::scratch(const std::string&) {
    return std::make_unique<MemoryScratch>(&scratch_);
}


}  // namespace zeb::testing
