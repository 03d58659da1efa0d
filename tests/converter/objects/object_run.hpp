// A conversion set up as the object pass finds it: the package read from
// memory, the first output file in memory behind its airport data, the
// scratch file in memory and the console kept as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "converter/conversion.hpp"
#include "converter/objects/object_grid.hpp"
#include "tests/support/memory_folder.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

// The object section of a package: the count, the records, and a 16-bit
// word after them that tells where the reading stopped.
inline Bytes object_section_bytes(const std::vector<pkg::SceneryObject>& objects, std::int16_t count,
                                  std::uint16_t after = 0xBEEF) {
    Bytes out;
    append_i16le(out, count);
    for (const pkg::SceneryObject& o : objects) append_bytes(out, pkg::object_bytes(o));
    append_u16le(out, after);
    return out;
}

inline Bytes object_section_bytes(const std::vector<pkg::SceneryObject>& objects) {
    return object_section_bytes(objects, static_cast<std::int16_t>(objects.size()));
}

inline SceneryObjectRecord object_record(const pkg::SceneryObject& o) {
    const Bytes bytes = pkg::object_bytes(o);
    SceneryObjectRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

inline ExclusionLists airport_exclusions(const std::vector<std::string>& identifiers) {
    ExclusionLists lists;
    for (const std::string& id : identifiers) lists.airport_exclusions.add(id);
    return lists;
}

class ObjectRun {
public:
    static constexpr std::size_t kAirportData = 130;  // header and an empty airport section

    explicit ObjectRun(Bytes package_bytes = {}, ExclusionLists lists = {})
        : package_(std::move(package_bytes)), lists_(std::move(lists)), reader_(package_),
          c(reader_, lists_, folder_, console_, "TEST"), output_(Bytes(kAirportData, 0xA5)),
          sink_("TEST-zeb1.bgl", &output_) {
        sink_.seek(static_cast<std::uint32_t>(kAirportData));
        c.out.output = &sink_;
        c.out.scratch = std::make_unique<MemoryScratch>(&scratch_);
    }

    const std::string& console() const { return console_.text(); }
    const Bytes& scratch() const { return scratch_; }
    const Bytes& output() const { return output_; }
    // What the object section appended behind the airport data.
    Bytes appended() const { return Bytes(output_.begin() + kAirportData, output_.end()); }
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
    MemorySink sink_;
    Bytes scratch_;
};

}  // namespace zeb::testing
