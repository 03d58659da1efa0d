#include <gtest/gtest.h>

#include <set>
#include <string>

#include "converter/records/record_codec.hpp"

namespace zeb {
namespace {

struct RecordLayout {
    const char* record;
    std::size_t size;
    std::vector<FieldPlace> fields;
};

template <typename R>
RecordLayout layout_of(const char* name) {
    return {name, R::kSize, record_layout<R>()};
}

// Every byte of every record belongs to exactly one field of its field
// list, so that reading and writing through the list loses nothing.
TEST(PackageRecords, FieldListsCoverEveryByteOnce) {
    const std::vector<RecordLayout> records = {
        layout_of<AreaBounds>("AreaBounds"),       layout_of<VorFrequencies>("VorFrequencies"),
        layout_of<AirportRecord>("AirportRecord"), layout_of<RunwayRecord>("RunwayRecord"),
        layout_of<VorRecord>("VorRecord"),         layout_of<NdbRecord>("NdbRecord"),
        layout_of<PointRecord>("PointRecord"),     layout_of<SceneryObject>("SceneryObject"),
        layout_of<GeoAreaHeader>("GeoAreaHeader"), layout_of<GeoAreaEntry>("GeoAreaEntry"),
        layout_of<AtisRecord>("AtisRecord"),
    };
    for (const RecordLayout& r : records) {
        std::vector<int> owners(r.size, 0);
        std::set<std::string> names;
        for (const FieldPlace& f : r.fields) {
            EXPECT_TRUE(f.width_fits) << r.record << "." << f.name;
            EXPECT_TRUE(names.insert(f.name).second) << r.record << " names " << f.name << " twice";
            ASSERT_LE(f.offset + f.width, r.size) << r.record << "." << f.name;
            for (std::size_t i = f.offset; i < f.offset + f.width; ++i) ++owners[i];
        }
        for (std::size_t i = 0; i < r.size; ++i) EXPECT_EQ(owners[i], 1) << r.record << " byte " << i;
    }
    EXPECT_EQ(VorRecord::kSize, 57u);
    EXPECT_EQ(AtisRecord::kSize, 15u);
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
