#include "converter/records/bgl_records.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "converter/records/bgl_header.hpp"
#include "tests/converter/records/tiling.hpp"

namespace zeb {
namespace {

using BglLayout = testing::Layout<BytePlace>;

template <typename R>
BglLayout layout_of(const char* name, std::size_t size = R::kSize) {
    std::vector<BytePlace> fields;
    for (const BytePlace& f : R::kFields)
        if (f.offset + f.width <= size) fields.push_back(f);
    return {name, size, fields};
}

// Every byte of every BGL record is its opcode, one named field or one
// fixed value, exactly once; the short VOR record is the long one cut
// behind its name.
TEST(BglRecords, FieldListsCoverEveryByteOnce) {
    const BglLayout records[] = {
        layout_of<BandRecord>("BandRecord"),
        layout_of<FrequencyEntry>("FrequencyEntry"),
        layout_of<AirportOpening>("AirportOpening"),
        layout_of<AirportFixedSequence>("AirportFixedSequence"),
        layout_of<RunwayBlockHead>("RunwayBlockHead"),
        layout_of<RunwayBlockEnd>("RunwayBlockEnd"),
        layout_of<BglRunway>("BglRunway"),
        layout_of<BglVor>("BglVor long", BglVor::kLongSize),
        layout_of<BglVor>("BglVor short", BglVor::kShortSize),
        layout_of<BglNdb>("BglNdb"),
        layout_of<BglPoint>("BglPoint"),
        layout_of<GridIndexRecord>("GridIndexRecord"),
        layout_of<ObjectCell>("ObjectCell"),
        layout_of<GeoAreaTableRecord>("GeoAreaTableRecord"),
        layout_of<BglGeoAreaEntry>("BglGeoAreaEntry"),
        layout_of<BglAtis>("BglAtis", BglAtis::kFixedSize),
    };
    for (const BglLayout& r : records) testing::expect_tiling(r, "fixed");
    // The short VOR record ends exactly at a field's end.
    EXPECT_EQ(layout_of<BglVor>("", BglVor::kShortSize).fields.back().name, std::string(BglVor::kName.name));
}

// The header's fields lie apart inside its 128 bytes, each file's own after
// those of every file; the bounds are the package's four, as they stand.
TEST(BglRecords, HeaderFieldsLieApart) {
    std::vector<int> owners(BglHeader::kSize, 0);
    std::set<std::string> names;
    int last_file = 0;
    for (const BglHeaderField& f : kBglHeaderFields) {
        EXPECT_TRUE(f.width == 2 || f.width == 4) << f.name;
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_GE(f.file, last_file) << f.name;
        last_file = f.file;
        ASSERT_LE(f.offset + f.width, BglHeader::kSize) << f.name;
        for (std::size_t i = f.offset; i < f.offset + f.width; ++i) EXPECT_EQ(++owners[i], 1) << f.name << " byte " << i;
    }
    const std::size_t bounds[] = {AreaBounds::kNorth.offset, AreaBounds::kSouth.offset, AreaBounds::kEast.offset,
                                  AreaBounds::kWest.offset};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(kBglHeaderFields[1 + i].offset, BglHeader::kAreaBounds + bounds[i]);
    EXPECT_EQ(header_field(BglHeader::kGeoAreaSection).file, 4);
}

}  // namespace
}  // namespace zeb
