/*
 * Checks the conversions between stored units and degrees, metres, kilometres and latitude band
 * keys. Stored values go forward to degrees, and degrees go back through functions that return
 * nothing when the input cannot be held. The two directions differ in rounding: keys, feet and
 * fixture places are cut toward zero, while headings go to the nearest unit. Exact comparisons
 * stand where the result is exact, and a tolerance of 1e-7 where it is not.
 */
#include "converter/records/units.hpp"

#include <gtest/gtest.h>

#include <array>

#include "converter/records/package_records.hpp"
#include "platform/bytes.hpp"

namespace zeb {
namespace {

// 10001750 units make a quarter turn, so 4500000 gives 4500000 * 90 / 10001750 = 40.4929137. The
// negative case shows that the scale is symmetric about the equator.
TEST(Units, MetreLatitude) {
    EXPECT_EQ(metre_latitude(0), 0.0);
    EXPECT_EQ(metre_latitude(10001750), 90.0);
    EXPECT_NEAR(metre_latitude(4500000), 40.4929137, 1e-7);
    EXPECT_NEAR(metre_latitude(-4500000), -40.4929137, 1e-7);
}

TEST(Units, KeysOfMetreLatitudes) {
    // The key is close to v / 512, but the exact divisor is 511.99983: near a
    // band edge only the formula gives the right key.
    const std::pair<std::int32_t, std::uint16_t> cases[] = {
        {0, 0},          {511, 0},        {512, 1},        {204799, 399},   {204800, 400},
        {4500000, 8789}, {10001750, 19534}, {10001407, 19534},
        {-4500000, 56747},  // -8789 taken as unsigned
        {-512, 65535},
    };
    // Near an edge the plain division fails: 10001407 / 512 is 19533.998, which would cut to
    // 19533, but the expected key is 19534.
    for (auto [v, key] : cases) EXPECT_EQ(latitude_key(metre_latitude(v)), key) << v;
}

// The three bytes are little-endian and a full turn is 2^24 units: 00 00 40 is 0x400000, a quarter
// of it, so 90 degrees.
TEST(Units, Angle24ToDegrees) {
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0x00, 0x00, 0x40}.data())), 90.0);
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0x00, 0x00, 0x80}.data())), -180.0);
    // FF FF FF is -1: the third byte carries the sign.
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0xFF, 0xFF, 0xFF}.data())),
              -45.0 / 2097152.0);
}

// Close to the 40.4929137 of twice as many metre units, but not equal, so the two scales cannot
// stand in for each other by a factor of two.
TEST(Units, BeaconLatitude) {
    EXPECT_NEAR(beacon_latitude(2250000), 40.4929125, 1e-7);
}

TEST(Units, KeysOfAngles24ByBothRoutes) {
    const std::pair<std::int32_t, std::uint16_t> cases[] = {
        {0, 0},        {255, 0},          {256, 1},          {102399, 399},    {102400, 400},
        {2250000, 8789}, {1193046, 4660}, {5000702, 19533},  {5000703, 19534}, {-256, 65535},
        {-1, 0},  // just south of the equator: truncated toward zero
        {-2250000, 56747},
    };
    // Going through degrees and going straight from the units must agree, or the same place would
    // get two keys. 5000703 is one short of 19534 * 256 and still has key 19534.
    for (auto [v, key] : cases) {
        EXPECT_EQ(latitude_key(beacon_latitude(v)), key) << v;
        EXPECT_EQ(angle24_key(v), key) << v;
    }
}

TEST(Units, FeetToMetresTruncatesTowardZero) {
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {328, 100}, {3, 0}, {4, 1}, {-4, -1}, {5000, 1524}, {10000, 3048}, {0, 0}, {-328, -100}, {32767, 9989},
    };
    for (auto [feet, metres] : cases) EXPECT_EQ(feet_to_metres(feet), metres) << feet;
}

TEST(Units, AnglesToDegreesAndBack) {
    struct Case {
        Angle angle;
        std::int32_t units;
        double degrees;
    };
    const Case cases[] = {
        {Angle::longitude32, INT32_MIN, -180.0},
        {Angle::longitude32, 0x40000000, 90.0},
        {Angle::longitude24, -8388608, -180.0},
        {Angle::longitude24, 0x200000, 45.0},
        {Angle::metre_latitude, 10001750, 90.0},
        {Angle::beacon_latitude, 0, 0.0},
    };
    // Each pair is checked in both directions, so the values are ones that convert without loss.
    for (const Case& c : cases) {
        EXPECT_EQ(angle_degrees(c.angle, c.units), c.degrees) << c.units;
        EXPECT_EQ(angle_from_degrees(c.angle, c.degrees), c.units) << c.degrees;
    }
    // Longitudes wrap to their width, up to two turns; latitudes must fit.
    EXPECT_EQ(angle_from_degrees(Angle::longitude24, 180.0), -8388608);
    // 450 is one turn and 90 degrees, so it lands on the units of 90. 721 is past two turns and is
    // refused, as is a latitude whose units do not fit in 24 bits.
    EXPECT_EQ(angle_from_degrees(Angle::longitude32, 450.0), 0x40000000);
    EXPECT_EQ(angle_from_degrees(Angle::longitude24, 721.0), std::nullopt);
    EXPECT_EQ(angle_from_degrees(Angle::beacon_latitude, 160.0), std::nullopt);
    EXPECT_EQ(angle_from_degrees(Angle::metre_latitude, std::nan("")), std::nullopt);
    EXPECT_EQ(angle_from_degrees(Angle::beacon_latitude, beacon_latitude(2250000)), 2250000);
}

// A cut toward zero gives -55565 for -0.5 degrees (-55565.28 units). Rounding down would give
// -55566.
TEST(Units, FixturePlacesTruncateTowardZero) {
    EXPECT_EQ(metres_from_degrees(-0.5), -55565);
    EXPECT_EQ(angle24_from_degrees(90.0), 4194304);
    EXPECT_EQ(angle24_from_degrees(-1e-6), 0);
    EXPECT_EQ(beacon_from_degrees(-0.0001), -5);  // -5.56 units
}

// One unit is 360 / 65536 degrees. Going back, the value is rounded and then wrapped, so 360
// becomes 0 and -90 becomes 0xC000, the same as 270.
TEST(Units, HeadingsInTurnsOf65536) {
    EXPECT_EQ(heading_degrees(0), 0.0);
    EXPECT_EQ(heading_degrees(0x4000), 90.0);
    EXPECT_EQ(heading_degrees(0xC000), 270.0);  // unsigned: west, not -90
    EXPECT_EQ(heading_from_degrees(270.0), 0xC000);
    EXPECT_EQ(heading_from_degrees(-90.0), 0xC000);
    EXPECT_EQ(heading_from_degrees(360.0), 0);
    EXPECT_EQ(heading_from_degrees(0.0027), 0);  // 0.49 of a unit
    EXPECT_EQ(heading_from_degrees(0.0028), 1);
    EXPECT_EQ(heading_from_degrees(721.0), std::nullopt);
    EXPECT_EQ(heading_from_degrees(INFINITY), std::nullopt);
}

TEST(Units, FeetShownAndWritten) {
    EXPECT_EQ(feet_in_metres(10000), 3048.0);
    EXPECT_EQ(ndb_range_km(80), 163.84);
    // A key is read back as signed: 65535 stands for -1, one band south of the equator.
    EXPECT_EQ(key_latitude(65535), -1 * kBeaconFactor / kKeyScale);
}

// The longitudes that the point and ATIS records hold inside other fields:
// the first three bytes, sign-extended from the third.
TEST(Units, LongitudesInsideOtherFields) {
    PointRecord p;
    // Only the first three bytes count: 0xE00000 less 2^24 is -0x200000, or -45 degrees. The other
    // three are filled to show that they do not leak in.
    p.body4 = {0x00, 0x00, 0xE0, 0x12, 0x34, 0x56};
    EXPECT_EQ(p.longitude(), -0x200000);
    EXPECT_EQ(longitude24_degrees(p.longitude()), -45.0);
    AtisRecord a;
    // The top byte 7F must be dropped, and in the next value the sign comes from E0 although the
    // top byte is 0.
    a.field5 = 0x7F200000;
    EXPECT_EQ(a.longitude(), 0x200000);
    a.field5 = 0x00E00000;
    EXPECT_EQ(a.longitude(), -0x200000);
    // The same longitude read from the raw record: its bytes lie at offsets 5 to 7, and the 7F
    // after them is not part of it.
    const std::array<std::uint8_t, AtisRecord::kSize> bytes = {0, 0, 0, 0, 0, 0x00, 0x00, 0xE0, 0x7F};
    EXPECT_EQ(AtisRecord::kLongitude.load(bytes.data()), -0x200000);

    RunwayRecord r;
    r.field10 = 0x8000;
    EXPECT_EQ(r.heading_degrees(), 180.0);
}

}  // namespace
}  // namespace zeb
