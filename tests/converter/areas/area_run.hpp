// A conversion set up as the fourth output file's sections find it: the
// package read from memory from the section's count on, the output in memory
// at a given position behind its header, the scratch file in memory and the
// console kept as text.
#pragma once

#include <memory>
#include <string>

#include "converter/conversion.hpp"
#include "tests/support/memory_folder.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

inline constexpr std::uint16_t kAfterSection = 0xBEEF;  // the word that follows the section in the package

class AreaRun {
public:
    explicit AreaRun(Bytes package_bytes, std::uint32_t output_position = 128)
        : package_(std::move(package_bytes)), reader_(package_), c(reader_, lists_, folder_, console_, "TEST"),
          output_(Bytes(output_position, 0xA5)), start_(output_position), sink_("TEST-zeb4.bgl", &output_) {
        sink_.seek(output_position);
        c.out.output = &sink_;
        c.out.scratch = std::make_unique<MemoryScratch>(&scratch_);
    }

    const std::string& console() const { return console_.text(); }
    // What the section wrote behind the output's starting position.
    Bytes written() const { return Bytes(output_.begin() + start_, output_.end()); }
    std::uint16_t read_after() { return reader_.read_u16(); }

private:
    Bytes package_;
    ExclusionLists lists_;
    BinaryReader reader_;
    MemoryFolder folder_;
    StringConsole console_;

public:
    Conversion c;

private:
    Bytes output_;
    std::uint32_t start_;
    MemorySink sink_;
    Bytes scratch_;
};

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace zeb::testing
