#include <gtest/gtest.h>

#include <set>
#include <string>

#include "converter/records/record_codec.hpp"
#include "tests/converter/records/tiling.hpp"

namespace zeb {
namespace {

using RecordLayout = testing::Layout<FieldPlace>;

template <typename R>
RecordLayout layout_of(const char* name) {
    return {name, R::kSize, record_layout<R>()};
}

std::vector<RecordLayout> all_layouts() {
    return {
        layout_of<AreaBounds>("AreaBounds"),       layout_of<VorFrequencies>("VorFrequencies"),
        layout_of<AirportRecord>("AirportRecord"), layout_of<RunwayRecord>("RunwayRecord"),
        layout_of<VorRecord>("VorRecord"),         layout_of<NdbRecord>("NdbRecord"),
        layout_of<PointRecord>("PointRecord"),     layout_of<SceneryObject>("SceneryObject"),
        layout_of<GeoAreaHeader>("GeoAreaHeader"), layout_of<GeoAreaEntry>("GeoAreaEntry"),
        layout_of<AtisRecord>("AtisRecord"),
    };
}

// Every byte of every record belongs to exactly one field of its field
// list, so that reading and writing through the list loses nothing.
TEST(PackageRecords, FieldListsCoverEveryByteOnce) {
    for (const RecordLayout& r : all_layouts()) {
        for (const FieldPlace& f : r.fields) EXPECT_TRUE(f.width_fits) << r.record << "." << f.name;
        testing::expect_tiling(r);
    }
    EXPECT_EQ(VorRecord::kSize, 57u);
    EXPECT_EQ(AtisRecord::kSize, 15u);
}

// A field list pairs each constant with the typed record's member of the
// same field: the members stand in the order of their bytes, so a list that
// gives one field's constant another's member (d1's bytes to d2) fails here.
TEST(PackageRecords, EachFieldListPairsAConstantWithItsOwnMember) {
    for (const RecordLayout& r : all_layouts()) {
        for (const FieldPlace& a : r.fields)
            for (const FieldPlace& b : r.fields) {
                if (&a == &b) continue;
                EXPECT_NE(a.member, b.member) << r.record << ": " << a.name << " and " << b.name << " share a member";
                EXPECT_EQ(a.offset < b.offset, a.member < b.member)
                    << r.record << ": " << a.name << " and " << b.name << " hold each other's members";
            }
    }
}

TEST(PackageRecords, NarrowFieldsSignExtendOnlyWhenSigned) {
    const std::array<std::uint8_t, 8> bytes = {0x11, 0xFE, 0xFF, 0xFF, 0x22, 0, 0, 0};
    EXPECT_EQ((Field<std::int32_t>{"x", 1, 3}.load(bytes.data())), -2);
    EXPECT_EQ((Field<std::uint32_t>{"x", 1, 3}.load(bytes.data())), 0xFFFFFEu);
    EXPECT_EQ((Field<std::int32_t>{"x", 1, 4}.load(bytes.data())), 0x22FFFFFE);
    EXPECT_EQ(field_min(Field<std::int32_t>{"x", 0, 3}), -8388608);
    EXPECT_EQ(field_max(Field<std::uint32_t>{"x", 0, 3}), 0xFFFFFF);

    std::array<std::uint8_t, 5> out{0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    Field<std::int32_t>{"x", 1, 3}.store(out.data(), -2);  // the fourth byte is not the field's
    EXPECT_EQ(out, (std::array<std::uint8_t, 5>{0xAA, 0xFE, 0xFF, 0xFF, 0xAA}));
}

TEST(PackageRecords, EncodingAndDecodingFollowTheConstants) {
    NdbRecord n;
    n.frequency = 0x0269;
    n.frequency_ext = 0x15;
    n.latitude = -2;
    n.longitude = 0x123456;
    n.altitude = -16;
    n.range = 80;
    n.ident = "HWD";
    n.name = "HAYWARD";
    const auto bytes = encode_record(n);
    EXPECT_EQ(bytes[0], 0x69);
    EXPECT_EQ(bytes[2], 0x15);
    EXPECT_EQ(NdbRecord::kLatitude.load(bytes.data()), -2);
    EXPECT_EQ(bytes[NdbRecord::kLongitude.offset], 0x56);
    EXPECT_EQ(bytes[NdbRecord::kRange.offset], 80);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 20), std::string("HWD\0\0HAY", 8));

    const NdbRecord back = decode_record<NdbRecord>(bytes);
    EXPECT_EQ(back.altitude, -16);
    EXPECT_EQ(back.ident, std::string("HWD\0\0", 5));  // a text field keeps its NULs
    EXPECT_EQ(encode_record(back), bytes);

    n.ident = "TOOLONG";
    EXPECT_THROW(encode_record(n), std::invalid_argument);
}

TEST(PackageRecords, AnUnsetCountFollowsWhatComesAfterTheRecord) {
    AirportRecord a;
    EXPECT_EQ(AirportRecord::kRunwayCount.load(encode_record(a, 3).data()), 3);
    a.runway_count = -5;
    EXPECT_EQ(AirportRecord::kRunwayCount.load(encode_record(a, 3).data()), -5);
    EXPECT_EQ(decode_record<AirportRecord>(encode_record(a, 3)).runway_count, -5);
}

}  // namespace
}  // namespace zeb
