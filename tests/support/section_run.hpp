// One section of a conversion run without a process: the package read from
// memory, the output file in memory standing at the section's start behind
// what the file already holds, the scratch file in memory and the console
// kept as text.
#pragma once

#include <memory>
#include <string>

#include "converter/conversion.hpp"
#include "tests/support/memory_folder.hpp"

namespace zeb::testing {

class SectionRun {
public:
    // The output holds `section_start` bytes of 0xA5 before the section.
    explicit SectionRun(Bytes package_bytes, ExclusionLists lists = {}, std::uint32_t section_start = 128,
                        const std::string& output_name = "TEST.bgl")
        : package_(std::move(package_bytes)), lists_(std::move(lists)), reader_(package_),
          c(reader_, lists_, folder_, console_, "TEST"), output_(Bytes(section_start, 0xA5)), start_(section_start),
          sink_(output_name, &output_) {
        sink_.seek(section_start);
        c.out.output = &sink_;
        c.out.scratch = std::make_unique<MemoryScratch>(&scratch_);
    }
    SectionRun(const SectionRun&) = delete;
    SectionRun& operator=(const SectionRun&) = delete;

    const std::string& console() const { return console_.text(); }
    const Bytes& scratch() const { return scratch_; }
    const Bytes& output() const { return output_; }
    // What the section wrote from its start on.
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

}  // namespace zeb::testing
