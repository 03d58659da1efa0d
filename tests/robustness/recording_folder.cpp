#include "tests/robustness/recording_folder.hpp"

#include <algorithm>

namespace zeb::robustness {

namespace {

// Forwards to a sink of the memory folder and keeps the farthest position
// that writes reached.
template <typename Base>
class Recording : public Base {
public:
    Recording(RecordingFolder& folder, std::unique_ptr<Base> inner)
        : folder_(folder), inner_(std::move(inner)), extent_(inner_->position()) {}

    void write(std::span<const std::uint8_t> bytes) override {
        inner_->write(bytes);
        grown();
    }
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) override {
        inner_->write_repeated(bytes, count);
        grown();
    }
    void seek(std::uint32_t position) override { inner_->seek(position); }
    std::uint32_t position() const override { return inner_->position(); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override {
        inner_->skip(count);
        grown();
    }
    const std::string& name() const override { return inner_->name(); }

protected:
    void grown() { extent_ = std::max<std::uint64_t>(extent_, inner_->position()); }

    RecordingFolder& folder_;
    std::unique_ptr<Base> inner_;
    std::uint64_t extent_;
};

class RecordingFile final : public Recording<OutputFile> {
public:
    using Recording::Recording;
    void finish() override {
        inner_->finish();
        folder_.grew(name(), extent_);
        folder_.finished(name());
    }
};

class RecordingScratch final : public Recording<ScratchStore> {
public:
    using Recording::Recording;
    void create() override {
        inner_->create();
        extent_ = 0;
    }
    void close() override {
        inner_->close();
        folder_.grew(name(), extent_);
    }
    std::uint64_t size() const override { return inner_->size(); }
    void copy_to(OutputSink& output) override { inner_->copy_to(output); }
};

}  // namespace

std::unique_ptr<OutputFile> RecordingFolder::create(const std::string& path) {
    return std::make_unique<RecordingFile>(*this, memory_.create(path));
}

std::unique_ptr<OutputFile> RecordingFolder::reopen_for_append(const std::string& path) {
    return std::make_unique<RecordingFile>(*this, memory_.reopen_for_append(path));
}

std::unique_ptr<ScratchStore> RecordingFolder::scratch(const std::string& path) {
    return std::make_unique<RecordingScratch>(*this, memory_.scratch(path));
}

void RecordingFolder::remove(const std::string& path) {
    memory_.remove(path);
    removals_.push_back({stage_, path});
}

void RecordingFolder::finished(const std::string& name) {
    finishes_.push_back({stage_, name, memory_.file(name)});
    ++stage_;
}

}  // namespace zeb::robustness
