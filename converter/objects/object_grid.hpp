// Scenery objects spread over the object grid. Each object's box covers
// rows (from the latitude scale) and columns (8192 to the full circle of
// longitude); the Type 16 table names a row and points to that row's list of
// object cells.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "converter/conversion.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/package_records.hpp"

namespace zeb {

inline constexpr double kColumnsPerDegree = 22.755555555555556;  // 8192 / 360
inline constexpr std::size_t kObjectCellSize = ObjectCell::kSize;

// The column of a longitude in degrees: longitude * 8192 / 360 truncated
// toward zero; none when that lies beyond 16 bits (or is not a number).
std::optional<std::int16_t> grid_column(double longitude);

struct Type16Entry {
    std::int16_t row;
    std::uint32_t offset;  // of the row list, from the start of the row lists
};

using SceneryObjectRecord = std::array<std::uint8_t, SceneryObject::kSize>;

// An object that is not excluded, with the columns and rows of its box.
struct PlacedObject {
    const SceneryObjectRecord* record;
    int x0, x1, y0, y1;
};

// The bytes of one of the object's row lists: cells for columns X0 to X1
// (the column X1 alone when X0 > X1) and the list's 0x00. The table's
// offsets and the written lists both follow from it.
inline std::uint64_t row_list_size(const PlacedObject& o) {
    const std::uint64_t cells = o.x0 <= o.x1 ? static_cast<std::uint64_t>(o.x1 - o.x0 + 1) : 1;
    return cells * kObjectCellSize + 1;
}

// The Type 16 table and what its row lists hold. The entries' rows and
// offsets follow from the boxes alone, so the table is complete before any
// cell is written, and the cells can go straight behind it.
struct ObjectPlan {
    std::vector<Type16Entry> entries;
    std::vector<PlacedObject> objects;
};

// Places every object: prints the spinner and the messages, and returns the
// table with the objects whose row lists it points to. Stops the run
// (status 5) at the 5324th entry.
ObjectPlan place_objects(Conversion& c, const std::vector<SceneryObjectRecord>& objects, const LatitudeScale& scale);

// The row lists of the plan, in the order of its entries: for each object,
// one list with its cells for every row, then, when X0 < X1, as many empty
// lists (one for row Y1 when Y0 > Y1). The cells are built in chunks of
// about buffer_size bytes.
inline constexpr std::size_t kRowListChunkSize = std::size_t{1} << 20;
void write_row_lists(const ObjectPlan& plan, OutputSink& output, std::size_t buffer_size = kRowListChunkSize);

// The whole object section, with the first output file as c.out.output,
// positioned at its end: reads the objects, places them and appends the
// table and the row lists. Sets the object section start in the -zeb1 header.
void run_object_section(Conversion& c);

}  // namespace zeb
