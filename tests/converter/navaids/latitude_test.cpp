#include "converter/navaids/latitude.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/bytes.hpp"

namespace zeb {
namespace {

TEST(Latitude, MetreLatitude) {
    EXPECT_EQ(metre_latitude(0), 0.0);
    EXPECT_EQ(metre_latitude(10001750), 90.0);
    EXPECT_NEAR(metre_latitude(4500000), 40.4929137, 1e-7);
    EXPECT_NEAR(metre_latitude(-4500000), -40.4929137, 1e-7);
}

TEST(Latitude, KeysOfMetreLatitudes) {
    // The key is close to v / 512, but the exact divisor is 511.99983: near a
    // band edge only the formula gives the right key.
    const std::pair<std::int32_t, std::uint16_t> cases[] = {
        {0, 0},          {511, 0},        {512, 1},        {204799, 399},   {204800, 400},
        {4500000, 8789}, {10001750, 19534}, {10001407, 19534},
        {-4500000, 56747},  // -8789 taken as unsigned
        {-512, 65535},
    };
    for (auto [v, key] : cases) EXPECT_EQ(latitude_key(metre_latitude(v)), key) << v;
}

TEST(Latitude, Angle24ToDegrees) {
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0x00, 0x00, 0x40}.data())), 90.0);
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0x00, 0x00, 0x80}.data())), -180.0);
    // FF FF FF is -1: the third byte carries the sign.
    EXPECT_EQ(angle24_to_degrees(load_i24le(std::array<std::uint8_t, 3>{0xFF, 0xFF, 0xFF}.data())),
              -45.0 / 2097152.0);
}

TEST(Latitude, BeaconLatitude) {
    EXPECT_NEAR(beacon_latitude(2250000), 40.4929125, 1e-7);
}

TEST(Latitude, KeysOfAngles24ByBothRoutes) {
    const std::pair<std::int32_t, std::uint16_t> cases[] = {
        {0, 0},        {255, 0},          {256, 1},          {102399, 399},    {102400, 400},
        {2250000, 8789}, {1193046, 4660}, {5000702, 19533},  {5000703, 19534}, {-256, 65535},
        {-1, 0},  // just south of the equator: truncated toward zero
        {-2250000, 56747},
    };
    for (auto [v, key] : cases) {
        EXPECT_EQ(latitude_key(beacon_latitude(v)), key) << v;
        EXPECT_EQ(angle24_key(v), key) << v;
    }
}

TEST(Latitude, FeetToMetresTruncatesTowardZero) {
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {328, 100}, {3, 0}, {4, 1}, {-4, -1}, {5000, 1524}, {10000, 3048}, {0, 0}, {-328, -100}, {32767, 9989},
    };
    for (auto [feet, metres] : cases) EXPECT_EQ(feet_to_metres(feet), metres) << feet;
}

}  // namespace
}  // namespace zeb
