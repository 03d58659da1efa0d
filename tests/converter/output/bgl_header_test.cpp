#include "converter/output/bgl_header.hpp"

#include <gtest/gtest.h>

#include "tests/support/memory_folder.hpp"

namespace zeb {
namespace {

using testing::MemorySink;

TEST(BglHeader, FieldsLandAtTheirOffsetsLittleEndianAndEverythingElseIsZero) {
    BglHeader h;
    h.set_u16(BglHeader::kFileNumber, 3);
    const std::uint8_t bounds[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::copy(std::begin(bounds), std::end(bounds), h.area_bounds().begin());
    h.set_u32(BglHeader::kVorSection, 128);
    h.set_u16(BglHeader::kLowChannel, 0);
    h.set_u16(BglHeader::kHighChannel, 199);
    h.set_u32(BglHeader::kNdbSection, 0x00012345);
    h.set_u32(BglHeader::kPointSection, 0xA1B2C3D4);
    // Fields of the other two files, so that every offset is seen once.
    h.set_u32(BglHeader::kObjectSection, 0x0301);
    h.set_u32(BglHeader::kAirportSection, 0x0402);
    h.set_u32(BglHeader::kGeoAreaSection, 0x0503);
    h.set_u32(BglHeader::kAtisSection, 0x0604);

    Bytes expected(128, 0);
    expected[0] = 0x03;
    for (int i = 0; i < 16; ++i) expected[2 + i] = static_cast<std::uint8_t>(i + 1);
    expected[18] = 0x80;
    expected[24] = 0xC7;
    expected[46] = 0x01, expected[47] = 0x03;
    expected[58] = 0x02, expected[59] = 0x04;
    expected[66] = 0x03, expected[67] = 0x05;
    expected[74] = 0x04, expected[75] = 0x06;
    expected[78] = 0x45, expected[79] = 0x23, expected[80] = 0x01;
    expected[102] = 0xD4, expected[103] = 0xC3, expected[104] = 0xB2, expected[105] = 0xA1;
    EXPECT_EQ(Bytes(h.bytes().begin(), h.bytes().end()), expected);
    EXPECT_EQ(h.u32(BglHeader::kPointSection), 0xA1B2C3D4u);
}

TEST(BglHeader, WriteHeaderOverwritesTheFirst128BytesAndLeavesTheRest) {
    Bytes file(300, 0xAA);
    MemorySink out("x-zeb1.bgl", &file);
    out.seek(300);
    BglHeader h;
    h.set_u16(BglHeader::kFileNumber, 1);
    h.set_u32(BglHeader::kAirportSection, 128);
    h.set_u32(BglHeader::kObjectSection, 130);

    write_header(out, h);

    EXPECT_EQ(out.position(), 128u);
    ASSERT_EQ(file.size(), 300u);
    Bytes expected(128, 0);
    expected[0] = 1;
    expected[46] = 130;
    expected[58] = 128;
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), expected);
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), Bytes(172, 0xAA));
}

}  // namespace
}  // namespace zeb
