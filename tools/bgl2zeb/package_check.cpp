#include "tools/bgl2zeb/package_check.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "converter/conversion.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/output/bgl_header.hpp"
#include "converter/output/memory_output.hpp"
#include "platform/binary_reader.hpp"
#include "platform/console.hpp"
#include "platform/text.hpp"

namespace zeb::back {

namespace {

constexpr const char* kBase = "package";

// One output compared with its file: the header, which the converter writes
// more than once, is kept and compared at the end; every other byte is
// compared as it is written. Which bytes were written is kept as ranges.
class Comparison {
public:
    explicit Comparison(const BglFile* file) : file_(file) {}

    void write(std::uint64_t at, std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return;
        note_written(at, at + bytes.size());
        extent_ = std::max<std::uint64_t>(extent_, at + bytes.size());
        if (!file_) return;
        while (!bytes.empty() && at < BglHeader::kSize) {
            header_[static_cast<std::size_t>(at)] = bytes.front();
            bytes = bytes.subspan(1);
            ++at;
        }
        const bgl::Image& image = *file_->image;
        while (!bytes.empty()) {
            if (at >= image.size()) {
                differ(static_cast<std::uint32_t>(image.size()),
                       format("the file ends at %u, where the package its records make converts to more bytes",
                              image.size()));
                return;
            }
            const auto n = static_cast<std::uint32_t>(
                std::min<std::uint64_t>({bytes.size(), kPiece, image.size() - at}));
            const std::uint8_t* have = image.at(static_cast<std::uint32_t>(at), n);
            if (std::memcmp(have, bytes.data(), n) != 0) {
                std::uint32_t i = 0;
                while (have[i] == bytes[i]) ++i;
                differ_at(static_cast<std::uint32_t>(at) + i, have[i], bytes[i]);
                return;
            }
            bytes = bytes.subspan(n);
            at += n;
        }
    }

    std::uint64_t extent() const { return extent_; }
    // A file created again starts empty.
    void reset() { *this = Comparison(file_); }

    // The first difference of the whole file, once the conversion is done.
    std::optional<Misfit> verdict() {
        if (!file_) return std::nullopt;
        const bgl::Image& image = *file_->image;
        std::sort(written_.begin(), written_.end());
        std::uint64_t reached = 0;
        for (const auto& [from, to] : written_) {
            if (from > reached) differ(static_cast<std::uint32_t>(reached), "the converter leaves these bytes unwritten");
            reached = std::max(reached, to);
        }
        for (std::uint32_t i = 0; i < BglHeader::kSize && i < image.size(); ++i)
            if (header_[i] != image.u8(i)) {
                differ_at(i, image.u8(i), header_[i]);
                break;
            }
        if (extent_ < image.size())
            differ(static_cast<std::uint32_t>(extent_),
                   format("the file goes on after the %llu bytes that the package its records make converts to",
                          static_cast<unsigned long long>(extent_)));
        if (!first_) return std::nullopt;
        return Misfit(file_->name, first_->first, first_->second);
    }

private:
    static constexpr std::uint64_t kPiece = 1 << 16;

    void note_written(std::uint64_t from, std::uint64_t to) {
        if (!written_.empty() && written_.back().second == from) written_.back().second = to;
        else written_.emplace_back(from, to);
    }
    void differ_at(std::uint32_t at, std::uint8_t have, std::uint8_t made) {
        differ(at, format("byte 0x%02X, where the converter writes 0x%02X of the package its records make", have, made));
    }
    void differ(std::uint32_t at, std::string what) {
        if (!first_ || at < first_->first) first_ = std::pair{at, std::move(what)};
    }

    const BglFile* file_;
    std::array<std::uint8_t, BglHeader::kSize> header_{};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> written_;
    std::uint64_t extent_ = 0;
    std::optional<std::pair<std::uint32_t, std::string>> first_;
};

class ComparingFile final : public OutputFile {
public:
    ComparingFile(Comparison& comparison, std::string name, std::uint64_t position)
        : comparison_(comparison), name_(std::move(name)), position_(position) {}
    void write(std::span<const std::uint8_t> bytes) override {
        comparison_.write(position_, bytes);
        position_ += bytes.size();
    }
    void seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t position() const override { return static_cast<std::uint32_t>(position_); }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { write_zeros(static_cast<std::size_t>(count)); }
    const std::string& name() const override { return name_; }
    void finish() override {}

private:
    Comparison& comparison_;
    std::string name_;
    std::uint64_t position_;
};

class ComparingFolder final : public OutputFolder {
public:
    explicit ComparingFolder(const BglSet& files) {
        for (const int number : kFileNumbers) {
            const std::optional<BglFile>& f = files.file(number);
            comparisons_.emplace(name_of(number), std::make_unique<Comparison>(f ? &*f : nullptr));
        }
    }
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        Comparison& c = comparison(path);
        c.reset();
        return std::make_unique<ComparingFile>(c, path, 0);
    }
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override {
        Comparison& c = comparison(path);
        return std::make_unique<ComparingFile>(c, path, c.extent());
    }
    std::unique_ptr<ScratchStore> scratch(const std::string&) override { return std::make_unique<MemoryScratch>(); }
    void remove(const std::string&) override {}

    std::optional<Misfit> verdict() {
        for (const int number : kFileNumbers)
            if (std::optional<Misfit> m = comparisons_.at(name_of(number))->verdict()) return m;
        return std::nullopt;
    }

private:
    static std::string name_of(int number) { return format("%s-zeb%d.bgl", kBase, number); }
    Comparison& comparison(const std::string& path) { return *comparisons_.at(path); }

    std::map<std::string, std::unique_ptr<Comparison>> comparisons_;
};

class MemoryFolder final : public OutputFolder {
public:
    explicit MemoryFolder(ConvertedFiles& files) : files_(files) {}
    std::unique_ptr<OutputFile> create(const std::string& path) override {
        Bytes& b = file(path);
        b.clear();
        return std::make_unique<MemoryFile>(path, &b, 0);
    }
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override {
        Bytes& b = file(path);
        return std::make_unique<MemoryFile>(path, &b, static_cast<std::uint32_t>(b.size()));
    }
    std::unique_ptr<ScratchStore> scratch(const std::string&) override { return std::make_unique<MemoryScratch>(); }
    void remove(const std::string&) override {}

private:
    Bytes& file(const std::string& path) {
        const char digit = path[path.size() - std::string("1.bgl").size()];
        return digit == '1' ? files_.zeb1 : digit == '3' ? files_.zeb3 : files_.zeb4;
    }
    ConvertedFiles& files_;
};

}  // namespace

std::variant<ConvertedFiles, std::string> converted_in_memory(std::span<const std::uint8_t> package) {
    BinaryReader reader(package);
    const ExclusionLists none;
    ConvertedFiles files;
    MemoryFolder folder(files);
    NullConsole quiet;
    Conversion conversion(reader, none, folder, quiet, quiet, kBase);
    try {
        run_passes(conversion);
    } catch (const RunStopped& stop) {
        std::string line = stop.message;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    } catch (const Refusal& refusal) {
        return std::string("damaged package: ") + refusal.what();
    }
    return files;
}

std::optional<Misfit> first_difference(std::span<const std::uint8_t> package, const BglSet& files) {
    BinaryReader reader(package);
    const ExclusionLists none;
    ComparingFolder folder(files);
    NullConsole quiet;
    Conversion conversion(reader, none, folder, quiet, quiet, kBase);
    const BglFile& first = files.zeb1 ? *files.zeb1 : files.zeb3 ? *files.zeb3 : *files.zeb4;
    try {
        run_passes(conversion);
    } catch (const RunStopped& stop) {
        std::string line = stop.message;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return Misfit(first.name, 0, "the converter stops on the package its records make: " + line);
    } catch (const Refusal& refusal) {
        return Misfit(first.name, 0, std::string("the converter refuses the package its records make: ") + refusal.what());
    }
    return folder.verdict();
}

}  // namespace zeb::back
