// Object records and sections for the object pass's tests, and the run set
// up as the object pass finds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "converter/conversion.hpp"
#include "converter/objects/object_grid.hpp"
#include "tests/support/section_run.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

// The object section of a package: the count and the records.
inline Bytes object_section_bytes(const std::vector<pkg::SceneryObject>& objects, std::int16_t count) {
    Bytes out;
    append_i16le(out, count);
    for (const pkg::SceneryObject& o : objects) append_bytes(out, pkg::object_bytes(o));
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

// The object pass finds the first output file behind its airport data.
class ObjectRun : public SectionRun {
public:
    static constexpr std::size_t kAirportData = 130;  // header and an empty airport section

    explicit ObjectRun(Bytes package_bytes = {}, ExclusionLists lists = {})
        : SectionRun(std::move(package_bytes), std::move(lists), kAirportData, "TEST-zeb1.bgl") {}

    // What the object section appended behind the airport data.
    Bytes appended() const { return written(); }
};

}  // namespace zeb::testing
