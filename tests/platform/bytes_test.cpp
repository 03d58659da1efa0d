#include "platform/bytes.hpp"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(Bytes, SignedAndUnsignedLoadsReadLittleEndian) {
    const std::uint8_t b[] = {0xFE, 0xFF, 0xFF, 0x80, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(load_u16le(b), 0xFFFE);
    EXPECT_EQ(load_i16le(b), -2);
    EXPECT_EQ(load_u24le(b), 0xFFFFFEu);
    EXPECT_EQ(load_i24le(b), -2);
    EXPECT_EQ(load_u32le(b), 0x80FFFFFEu);
    EXPECT_EQ(load_i32le(b + 4), 0x78563412);
}

TEST(Bytes, TheThirdByteCarriesTheSignOfA24BitValue) {
    const std::uint8_t north[] = {0x00, 0x00, 0x40};
    const std::uint8_t south[] = {0x00, 0x00, 0x80};
    const std::uint8_t minus_one[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(load_i24le(north), 4194304);
    EXPECT_EQ(load_i24le(south), -8388608);
    EXPECT_EQ(load_i24le(minus_one), -1);
}

TEST(Bytes, StoresAndAppendsRoundTrip) {
    Bytes out;
    append_u8(out, 0x15);
    append_i16le(out, -32768);
    append_u24le(out, 0x123456);
    append_i32le(out, -126);
    append_f64le(out, -0.05);
    EXPECT_EQ(out, (Bytes{0x15, 0x00, 0x80, 0x56, 0x34, 0x12, 0x82, 0xFF, 0xFF, 0xFF,
                          0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xA9, 0xBF}));
    EXPECT_EQ(load_f64le(out.data() + 10), -0.05);
    std::uint8_t b[4];
    store_u32le(b, 0xA1B2C3D4);
    EXPECT_EQ(load_u32le(b), 0xA1B2C3D4u);
}

}  // namespace
}  // namespace zeb
