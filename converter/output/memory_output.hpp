// Output kept in memory: a sink over a byte vector, and an output file and a
// scratch store over one, for a conversion that writes no file (bgl2zeb's
// proof, the tests).
#pragma once

#include <functional>
#include <string>

#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"

namespace zeb {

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

// An output file over the caller's byte vector, written in place from
// `position` on; `finished`, when there is one, is called as the file is
// finished.
class MemoryFile final : public OutputFile {
public:
    MemoryFile(std::string name, Bytes* bytes, std::uint32_t position, std::function<void()> finished = {})
        : sink_(std::move(name), bytes), finished_(std::move(finished)) {
        sink_.seek(position);
    }
    void write(std::span<const std::uint8_t> data) override { sink_.write(data); }
    void seek(std::uint32_t position) override { sink_.seek(position); }
    std::uint32_t position() const override { return sink_.position(); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { sink_.skip(count); }
    const std::string& name() const override { return sink_.name(); }
    void finish() override {
        if (finished_) finished_();
    }

private:
    MemorySink sink_;
    std::function<void()> finished_;
};

// The scratch file as a byte vector: the caller's, or one of its own.
class MemoryScratch final : public ScratchStore {
public:
    MemoryScratch() : sink_("$temp.fil", &own_) {}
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
    Bytes own_;  // before sink_, which may point at it
    MemorySink sink_;
};

}  // namespace zeb
