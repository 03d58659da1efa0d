// An output folder in memory: every file and the scratch file keep their
// bytes, so a test can run a translator or a whole conversion without
// touching the disk and look at every byte written.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"

namespace zeb::testing {

// A sink that keeps its bytes; seeking past the end fills with zeros.
class MemorySink : public OutputSink {
public:
    explicit MemorySink(std::string name, Bytes* bytes) : name_(std::move(name)), bytes_(bytes) {}
    void write(std::span<const std::uint8_t> data) override;
    void seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t position() const override { return position_; }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return name_; }
    const Bytes& bytes() const { return *bytes_; }
    void clear() {
        bytes_->clear();
        position_ = 0;
    }

protected:
    std::string name_;
    Bytes* bytes_;
    std::uint32_t position_ = 0;
};

class MemoryFolder final : public OutputFolder {
public:
    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override;
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    void remove(const std::string& path) override { files_.erase(path); removed_.push_back(path); }

    // Finished files only.
    const std::map<std::string, Bytes>& files() const { return files_; }
    const Bytes& file(const std::string& path) const { return files_.at(path); }
    bool has(const std::string& path) const { return files_.count(path) != 0; }
    const std::vector<std::string>& removed() const { return removed_; }
    // What the scratch store holds now.
    const Bytes& scratch_bytes() const { return scratch_; }

private:
    friend class MemoryFile;
    std::map<std::string, Bytes> files_;
    std::vector<std::string> removed_;
    Bytes scratch_;
};

// A scratch store over a byte vector, for tests that set up an OutputState
// by hand.
class MemoryScratch final : public ScratchStore {
public:
    explicit MemoryScratch(Bytes* bytes) : sink_("$temp.fil", bytes) {}
    void write(std::span<const std::uint8_t> data) override { sink_.write(data); }
    void seek(std::uint32_t position) override { sink_.seek(position); }
    std::uint32_t position() const override { return sink_.position(); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { sink_.skip(count); }
    const std::string& name() const override { return sink_.name(); }
    void create() override { sink_.clear(); }
    void close() override {}
    std::uint64_t size() const override { return sink_.bytes().size(); }
    void copy_to(OutputSink& output) override { output.write(sink_.bytes()); }

private:
    MemorySink sink_;
};

}  // namespace zeb::testing
