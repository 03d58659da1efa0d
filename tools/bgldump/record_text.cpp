#include "tools/bgldump/record_text.hpp"

#include <cmath>

#include "converter/navaids/latitude.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "platform/text.hpp"
#include "tools/zebtext/encodings.hpp"

namespace zeb::bgl {

namespace {

using text::Angle;
using text::angle_degrees;

std::string degrees(double d) { return format("%.6f°", d); }

std::string hex_run(const Image& image, std::uint32_t p, std::uint32_t n) { return text::hex_bytes({image.at(p), n}); }

// The latitude that the object grid's row stands for: the walk's latitude
// after the row's count of steps (rows are counts scaled by 2045/2048).
double row_latitude(int row) {
    static const LatitudeScale scale = LatitudeScale::build();
    const int counts = static_cast<int>(std::lround(std::abs(row) / static_cast<double>(kRowScale)));
    double w = 0;
    for (int n = 0; n < counts && n < kWalkCounts; ++n) w = kLatitudeStep * scale[n / kCountsPerCosine] + w;
    return row < 0 ? -w : w;
}

}  // namespace

std::string metre_degrees(std::int32_t v) { return degrees(angle_degrees(Angle::metre_latitude, v)); }
std::string beacon_degrees(std::int32_t v) { return degrees(angle_degrees(Angle::beacon_latitude, v)); }
std::string longitude32_degrees(std::int32_t v) { return degrees(angle_degrees(Angle::longitude32, v)); }
std::string longitude24_degrees(std::int32_t v) { return degrees(angle_degrees(Angle::longitude24, v)); }

std::string key_degrees(std::uint16_t key) {
    return format("%.2f°", static_cast<std::int16_t>(key) * kBeaconFactor / kKeyScale);
}

std::string channel_megahertz(int channel) { return text::megahertz(10800 + 5 * channel); }

std::string quoted_text(const Image& image, std::uint32_t position, std::uint32_t width) {
    std::string out = "\"";
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint8_t c = image.u8(position + i);
        if (c == 0) break;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            out += format("\\x%02X", c);
    }
    return out + "\"";
}

std::string band_text(const Image& image, std::uint32_t p, int band, std::uint32_t base) {
    const std::uint16_t lo = image.u16(p + 1);
    const std::uint16_t hi = image.u16(p + 3);
    const std::int32_t offset = image.i32(p + 5);
    return format("band %d: keys %u to %u (%s to %s), first record at %d + %u = %lld", band, lo, hi,
                  key_degrees(lo).c_str(), key_degrees(hi).c_str(), offset, base,
                  static_cast<long long>(offset) + base);
}

std::string airport_opening_text(const Image& image, std::uint32_t p) {
    const std::int32_t latitude = image.i32(p + 1);
    const std::int32_t longitude = image.i32(p + 5);
    return format("airport: latitude %d (%s), longitude %d (%s), range %u km, length %u", latitude,
                  metre_degrees(latitude).c_str(), longitude, longitude32_degrees(longitude).c_str(), image.u8(p + 9),
                  image.u16(p + 10));
}

std::string runway_text(const Image& image, std::uint32_t p) {
    const std::int32_t latitude = image.i32(p + 4);
    const std::int32_t longitude = image.i32(p + 10);
    const std::int16_t length = image.i16(p + 22);
    const std::int16_t width = image.i16(p + 24);
    return format(
        "runway: latitude %d (%s), longitude %d (%s), altitude %d m, field20 0x%04X, "
        "length %d ft (%.0f m), width %d ft (%.0f m), byte26 0x%02X, byte27 0x%02X, field30 0x%04X, "
        "d1 %d, d2 %d; end 1: a1 0x%02X e1 0x%02X flag %u at %d, %d; end 2: a2 0x%02X e2 0x%02X flag %u at %d, %d",
        latitude, metre_degrees(latitude).c_str(), longitude, longitude32_degrees(longitude).c_str(), image.i16(p + 16),
        image.u16(p + 20), length, length * 0.3048, width, width * 0.3048, image.u8(p + 26), image.u8(p + 27),
        image.u16(p + 30), image.i16(p + 32), image.i16(p + 36), image.u8(p + 40), image.u8(p + 41), image.u8(p + 42),
        image.i16(p + 46), image.i16(p + 48), image.u8(p + 52), image.u8(p + 53), image.u8(p + 54), image.i16(p + 58),
        image.i16(p + 60));
}

std::vector<std::string> runway_fixed_bytes_problems(const Image& image, std::uint32_t p) {
    struct Fixed {
        std::uint32_t offset, size, value;
    };
    static const Fixed kFixed[] = {{1, 3, 0},  {8, 2, 7},    {14, 2, 0},  {18, 2, 0},   {28, 2, 9},
                                   {34, 2, 0}, {38, 2, 0},   {43, 1, 1},  {44, 2, 546}, {50, 2, 500},
                                   {55, 1, 1}, {56, 2, 546}, {62, 2, 500}};
    std::vector<std::string> out;
    for (const Fixed& f : kFixed) {
        const std::uint32_t v = f.size == 1   ? image.u8(p + f.offset)
                                : f.size == 2 ? image.u16(p + f.offset)
                                              : image.u24(p + f.offset);
        if (v != f.value)
            out.push_back(
                format("runway record byte %u holds %u where the converter always writes %u", f.offset, v, f.value));
    }
    return out;
}

std::string vor_text(const Image& image, std::uint32_t p) {
    const bool long_record = image.u8(p) == kLongVor;
    const std::int32_t latitude = image.i24(p + 5);
    const std::int32_t longitude = image.i24(p + 8);
    std::string s = format(
        "%s VOR %s %s: latitude %d (%s), longitude %d (%s), byte1 0x%02X, field2 0x%04X, "
        "byte4 0x%02X, bytes11 %s",
        long_record ? "long" : "short", quoted_text(image, p + 15, 5).c_str(), quoted_text(image, p + 20, 24).c_str(),
        latitude, beacon_degrees(latitude).c_str(), longitude, longitude24_degrees(longitude).c_str(), image.u8(p + 1),
        image.u16(p + 2), image.u8(p + 4), hex_run(image, p + 11, 4).c_str());
    if (long_record) s += format(", h %u, bytes47 %s", image.u24(p + 44), hex_run(image, p + 47, 7).c_str());
    return s;
}

std::string ndb_text(const Image& image, std::uint32_t p) {
    const std::int32_t latitude = image.i24(p + 4);
    const std::int32_t longitude = image.i24(p + 7);
    std::string frequency = text::ndb_kilohertz(image.u16(p + 1), image.u8(p + 3));
    if (frequency.empty()) frequency = format("BCD %04X %02X (not decimal)", image.u16(p + 1), image.u8(p + 3));
    return format("NDB %s %s: %s, latitude %d (%s), longitude %d (%s), altitude %d m, range %u (%.1f km)",
                  quoted_text(image, p + 13, 5).c_str(), quoted_text(image, p + 18, 24).c_str(), frequency.c_str(),
                  latitude, beacon_degrees(latitude).c_str(), longitude, longitude24_degrees(longitude).c_str(),
                  image.i16(p + 10), image.u8(p + 12), image.u8(p + 12) * 2.048);
}

std::string point_text(const Image& image, std::uint32_t p) {
    const std::int32_t latitude = image.i24(p + 2);
    return format("point record of type 0x%02X: latitude %d (%s), byte1 0x%02X, bytes5 %s", image.u8(p), latitude,
                  beacon_degrees(latitude).c_str(), image.u8(p + 1), hex_run(image, p + 5, 6).c_str());
}

std::string atis_text(const Image& image, std::uint32_t p) {
    const std::int32_t latitude = image.i24(p + 3);
    return format("ATIS: latitude %d (%s), field1 0x%04X, field6 0x%08X, length %u, codes %u %u %u %u, text %s",
                  latitude, beacon_degrees(latitude).c_str(), image.u16(p + 1), image.u32(p + 6), image.u16(p + 10),
                  image.u8(p + 12), image.u8(p + 13), image.u8(p + 14), image.u8(p + 15),
                  quoted_text(image, p + kAtisFixedSize, image.size() - p - kAtisFixedSize).c_str());
}

std::string grid_record_text(const Image& image, std::uint32_t p, std::uint32_t base) {
    const std::int16_t row = image.i16(p + 1);
    const std::uint32_t offset = image.u32(p + 3);
    return format("grid row %d (about %.2f°), row list at %u + %u = %llu", row, row_latitude(row), offset, base,
                  static_cast<unsigned long long>(offset) + base);
}

std::string cell_text(const Image& image, std::uint32_t p) {
    const std::int16_t column = image.i16(p + 1);
    return format("cell: column %d (%.3f°), bytes3 %s, byte7 0x%02X, bytes8 %s", column, column * 360.0 / 8192.0,
                  hex_run(image, p + 3, 4).c_str(), image.u8(p + 7), hex_run(image, p + 8, 2).c_str());
}

std::string geo_area_text(const Image& image, std::uint32_t p, std::uint32_t base) {
    const std::uint32_t offset = image.u32(p + 3);
    return format("geo area %s: field1 0x%04X, entries at %u + %u = %llu", quoted_text(image, p + 7, 25).c_str(),
                  image.u16(p + 1), offset, base, static_cast<unsigned long long>(offset) + base);
}

std::string geo_entry_text(const Image& image, std::uint32_t p) {
    const std::string data(reinterpret_cast<const char*>(image.at(p + 3)), 57);
    if (text::printable_text(data))
        return format("geo-area entry %s: size %u", quoted_text(image, p + 3, 57).c_str(), image.u16(p + 1));
    return format("geo-area entry: size %u, bytes3 %s", image.u16(p + 1), hex_run(image, p + 3, 57).c_str());
}

std::uint16_t airport_key(const Image& image, std::uint32_t p) {
    return latitude_key(metre_latitude(image.i32(p + 1)));
}
std::uint16_t vor_key(const Image& image, std::uint32_t p) { return latitude_key(beacon_latitude(image.i24(p + 5))); }
std::uint16_t ndb_key(const Image& image, std::uint32_t p) { return latitude_key(beacon_latitude(image.i24(p + 4))); }
std::uint16_t point_key(const Image& image, std::uint32_t p) { return angle24_key(image.i24(p + 2)); }
std::uint16_t atis_key(const Image& image, std::uint32_t p) { return latitude_key(beacon_latitude(image.i24(p + 3))); }

}  // namespace zeb::bgl
