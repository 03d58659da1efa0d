// One translator or section of a conversion run without a process: the
// package's bytes in memory, followed by an end marker that shows where the
// reading stopped; the output file in memory, standing at the section's
// start behind what the file already holds; the scratch file in memory,
// open and empty; the console and the warnings kept as text.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "converter/conversion.hpp"
#include "tests/support/memory_folder.hpp"

namespace zeb::testing {

// The word a run puts behind the package's bytes.
inline constexpr std::uint16_t kEndMarker = 0xBEEF;

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The exclusion lists holding these identifiers, as the loader would have
// padded them.
struct Excluded {
    std::vector<std::string> airports = {}, vors = {}, ndbs = {};
};
inline ExclusionLists exclusions(const Excluded& excluded) {
    ExclusionLists lists;
    for (const std::string& id : excluded.airports) lists.airport_exclusions.add(id);
    for (const std::string& id : excluded.vors) lists.vor_exclusions.add(id);
    for (const std::string& id : excluded.ndbs) lists.ndb_exclusions.add(id);
    return lists;
}

class SectionRun {
public:
    // The output holds `section_start` bytes of 0xA5 before the section.
    explicit SectionRun(Bytes package_bytes, ExclusionLists lists = {}, std::uint32_t section_start = 128,
                        const std::string& output_name = "TEST.bgl")
        : package_(with_end_marker(std::move(package_bytes))), lists_(std::move(lists)), reader_(package_),
          c(reader_, lists_, folder_, console_, warnings_, "TEST"), output_(Bytes(section_start, 0xA5)), start_(section_start),
          sink_(output_name, &output_) {
        sink_.seek(section_start);
        c.out.output = &sink_;
        c.out.scratch = std::make_unique<MemoryScratch>(&scratch_);
        c.out.scratch->create();
    }
    SectionRun(const SectionRun&) = delete;
    SectionRun& operator=(const SectionRun&) = delete;

    const std::string& console() const { return console_.text(); }
    const std::string& warnings() const { return warnings_.text(); }
    const Bytes& scratch() const { return scratch_; }
    const Bytes& output() const { return output_; }
    // What the section wrote from its start on.
    Bytes written() const { return Bytes(output_.begin() + start_, output_.end()); }
    // True when the run read exactly up to the end marker.
    bool read_all_records() { return c.package.read_u16() == kEndMarker; }

private:
    static Bytes with_end_marker(Bytes bytes) {
        append_u16le(bytes, kEndMarker);
        return bytes;
    }

    Bytes package_;
    ExclusionLists lists_;
    BinaryReader reader_;
    MemoryFolder folder_;
    StringConsole console_;
    StringConsole warnings_;

public:
    Conversion c;

private:
    Bytes output_;
    std::uint32_t start_;
    MemorySink sink_;
    Bytes scratch_;
};

}  // namespace zeb::testing
