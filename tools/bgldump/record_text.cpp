#include "tools/bgldump/record_text.hpp"

#include <cmath>

#include "converter/records/units.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"
#include "tools/zebtext/encodings.hpp"

namespace zeb::bgl {

namespace {

constexpr const SectionInfo& kGeo = section_info(Section::geo_areas);

std::string degrees(double d) { return format("%.6f°", d); }

std::string hex_run(const Image& image, std::uint32_t p, std::uint32_t n) { return text::hex_bytes({image.at(p, n), n}); }

// A field of the record at p.
template <typename T>
T get(const Image& image, std::uint32_t p, const Field<T>& f) {
    return image.field(p, f);
}
template <typename T>
std::string hex(const Image& image, std::uint32_t p, const Field<T>& f) {
    return hex_run(image, p + static_cast<std::uint32_t>(f.offset), static_cast<std::uint32_t>(f.width));
}
std::string quoted(const Image& image, std::uint32_t p, const Field<Text>& f) {
    return quoted_text(image, p + static_cast<std::uint32_t>(f.offset), static_cast<std::uint32_t>(f.width));
}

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

std::string metre_degrees(std::int32_t v) { return degrees(metre_latitude(v)); }
std::string beacon_degrees(std::int32_t v) { return degrees(beacon_latitude(v)); }
std::string longitude32_degrees(std::int32_t v) { return degrees(zeb::longitude32_degrees(v)); }
std::string longitude24_degrees(std::int32_t v) { return degrees(zeb::longitude24_degrees(v)); }

std::string key_degrees(std::uint16_t key) { return format("%.2f°", key_latitude(key)); }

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
    const std::uint16_t lo = get(image, p, BandRecord::kLo);
    const std::uint16_t hi = get(image, p, BandRecord::kHi);
    const std::int32_t offset = get(image, p, BandRecord::kOffset);
    return format("band %d: keys %u to %u (%s to %s), first record at %d + %u = %lld", band, lo, hi,
                  key_degrees(lo).c_str(), key_degrees(hi).c_str(), offset, base,
                  static_cast<long long>(offset) + base);
}

std::string airport_opening_text(const Image& image, std::uint32_t p) {
    using A = AirportOpening;
    const std::int32_t latitude = get(image, p, A::kLatitude);
    const std::int32_t longitude = get(image, p, A::kLongitude);
    return format("airport: latitude %d (%s), longitude %d (%s), range %u km, length %u", latitude,
                  metre_degrees(latitude).c_str(), longitude, longitude32_degrees(longitude).c_str(),
                  get(image, p, A::kRange), get(image, p, A::kLength));
}

std::string runway_text(const Image& image, std::uint32_t p) {
    using R = BglRunway;
    const std::int32_t latitude = get(image, p, R::kLatitude);
    const std::int32_t longitude = get(image, p, R::kLongitude);
    const std::int16_t length = get(image, p, R::kLength);
    const std::int16_t width = get(image, p, R::kWidth);
    const auto end = [&](int number, const R::End& e) {
        return format("end %d: %s 0x%02X %s 0x%02X flag %u at %d, %d", number, e.a.name, get(image, p, e.a), e.e.name,
                      get(image, p, e.e), get(image, p, e.flag), get(image, p, e.across), get(image, p, e.along));
    };
    const std::uint16_t heading = get(image, p, R::kField10);
    return format("runway: latitude %d (%s), longitude %d (%s), altitude %d m, heading %.2f° true (%s 0x%04X), "
                  "length %d ft (%.0f m), width %d ft (%.0f m), %s 0x%02X, %s 0x%02X, %s 0x%04X, "
                  "d1 %d, d2 %d; %s; %s",
                  latitude, metre_degrees(latitude).c_str(), longitude, longitude32_degrees(longitude).c_str(),
                  get(image, p, R::kAltitude), heading_degrees(heading), R::kField10.name, heading, length,
                  feet_in_metres(length),
                  width, feet_in_metres(width), R::kByte20.name, get(image, p, R::kByte20), R::kByte16.name,
                  get(image, p, R::kByte16), R::kField18.name, get(image, p, R::kField18), get(image, p, R::kD1),
                  get(image, p, R::kD2), end(1, R::kEnd1).c_str(), end(2, R::kEnd2).c_str());
}

std::vector<std::string> runway_fixed_bytes_problems(const Image& image, std::uint32_t p) {
    std::vector<std::string> out;
    for (const FixedValue& f : BglRunway::kFixed) {
        const std::uint8_t* record = image.at(p, static_cast<std::uint32_t>(BglRunway::kSize));
        if (!f.holds(record))
            out.push_back(format("runway record byte %zu holds %u where the converter always writes %u", f.offset,
                                 f.field().load(record), f.value));
    }
    return out;
}

std::string vor_text(const Image& image, std::uint32_t p) {
    using V = BglVor;
    const bool long_record = image.u8(p) == V::kLongOpcode;
    const std::int32_t latitude = get(image, p, V::kLatitude);
    const std::int32_t longitude = get(image, p, V::kLongitude);
    std::string s = format(
        "%s VOR %s %s: latitude %d (%s), longitude %d (%s), %s 0x%02X, %s 0x%04X, %s 0x%02X, %s %s",
        long_record ? "long" : "short", quoted(image, p, V::kIdent).c_str(), quoted(image, p, V::kName).c_str(),
        latitude, beacon_degrees(latitude).c_str(), longitude, longitude24_degrees(longitude).c_str(), V::kByte0.name,
        get(image, p, V::kByte0), V::kField1.name, get(image, p, V::kField1), V::kByte3.name, get(image, p, V::kByte3),
        V::kBytes10.name, hex(image, p, V::kBytes10).c_str());
    if (long_record)
        s += format(", %s %u, %s %s", V::kH.name, get(image, p, V::kH), V::kBytes46.name,
                    hex(image, p, V::kBytes46).c_str());
    return s;
}

std::string ndb_text(const Image& image, std::uint32_t p) {
    using N = BglNdb;
    const std::int32_t latitude = get(image, p, N::kLatitude);
    const std::int32_t longitude = get(image, p, N::kLongitude);
    const std::uint16_t bcd = get(image, p, N::kFrequency);
    const std::uint8_t ext = get(image, p, N::kFrequencyExt);
    std::string frequency = text::ndb_kilohertz(bcd, ext);
    if (frequency.empty()) frequency = format("BCD %04X %02X (not decimal)", bcd, ext);
    const std::uint8_t range = get(image, p, N::kRange);
    return format("NDB %s %s: %s, latitude %d (%s), longitude %d (%s), altitude %d m, range %u (%.1f km)",
                  quoted(image, p, N::kIdent).c_str(), quoted(image, p, N::kName).c_str(), frequency.c_str(), latitude,
                  beacon_degrees(latitude).c_str(), longitude, longitude24_degrees(longitude).c_str(),
                  get(image, p, N::kAltitude), range, ndb_range_km(range));
}

std::string point_text(const Image& image, std::uint32_t p) {
    using T = BglPoint;
    const std::int32_t latitude = get(image, p, T::kLatitude);
    const std::int32_t longitude = get(image, p, T::kLongitude);
    return format("point record of type 0x%02X: latitude %d (%s), longitude %d (%s), %s 0x%02X, %s %s",
                  get(image, p, T::kType), latitude, beacon_degrees(latitude).c_str(), longitude,
                  longitude24_degrees(longitude).c_str(), T::kBody0.name, get(image, p, T::kBody0), T::kBytes9.name,
                  hex(image, p, T::kBytes9).c_str());
}

std::string atis_text(const Image& image, std::uint32_t p, std::uint32_t text_size) {
    using A = BglAtis;
    const std::int32_t latitude = get(image, p, A::kLatitude);
    const std::uint32_t codes = p + static_cast<std::uint32_t>(A::kCodes.offset);
    const std::int32_t longitude = get(image, p, A::kLongitude);
    return format("ATIS: latitude %d (%s), longitude %d (%s), %s 0x%04X, %s 0x%02X, %s %u, %s %u %u %u %u, text %s",
                  latitude, beacon_degrees(latitude).c_str(), longitude, longitude24_degrees(longitude).c_str(),
                  A::kField0.name, get(image, p, A::kField0), A::kByte8.name, get(image, p, A::kByte8),
                  A::kLength.name, get(image, p, A::kLength), A::kCodes.name,
                  image.u8(codes), image.u8(codes + 1), image.u8(codes + 2), image.u8(codes + 3),
                  quoted_text(image, p + static_cast<std::uint32_t>(A::kText), text_size).c_str());
}

std::string grid_record_text(const Image& image, std::uint32_t p, std::uint32_t base) {
    const std::int16_t row = get(image, p, GridIndexRecord::kRow);
    const std::uint32_t offset = get(image, p, GridIndexRecord::kOffset);
    return format("grid row %d (about %.2f°), row list at %u + %u = %llu", row, row_latitude(row), offset, base,
                  static_cast<unsigned long long>(offset) + base);
}

// "cell: column %d (%.3f°), byte34 0x%02X, byte35 0x%02X, bytes32 0x%04X,
// byte7 0x%02X, bytes36 0x%04X"
void cell_text(LineText& out, const Image& image, std::uint32_t p) {
    using C = ObjectCell;
    const std::int16_t column = get(image, p, C::kColumn);
    out << "cell: " << C::kColumn.name << ' ';
    out.number(column) << " (";
    out.fixed(column * 360.0 / 8192.0, 3) << "°), " << C::kByte34.name << ' ';
    out.hex(get(image, p, C::kByte34), 2) << ", " << C::kByte35.name << ' ';
    out.hex(get(image, p, C::kByte35), 2) << ", " << C::kBytes32.name << ' ';
    out.hex(get(image, p, C::kBytes32), 4) << ", byte7 ";
    out.hex(image.u8(p + static_cast<std::uint32_t>(C::kByte7.offset)), 2) << ", " << C::kBytes36.name << ' ';
    out.hex(get(image, p, C::kBytes36), 4);
}

std::string geo_area_text(const Image& image, std::uint32_t p, std::uint32_t base) {
    using G = GeoAreaTableRecord;
    const std::uint32_t offset = get(image, p, G::kOffset);
    return format("%s %s: %s 0x%04X, entries at %u + %u = %llu", kGeo.record_name, quoted(image, p, G::kName).c_str(),
                  G::kField0.name, get(image, p, G::kField0), offset, base,
                  static_cast<unsigned long long>(offset) + base);
}

std::string geo_entry_text(const Image& image, std::uint32_t p) {
    using G = BglGeoAreaEntry;
    const auto width = static_cast<std::uint32_t>(G::kData.width);
    const std::string data(reinterpret_cast<const char*>(image.at(p + static_cast<std::uint32_t>(G::kData.offset), width)),
                           width);
    if (text::printable_text(data))
        return format("%s entry %s: size %u", kGeo.name, quoted(image, p, G::kData).c_str(),
                      get(image, p, G::kEntrySize));
    return format("%s entry: size %u, %s %s", kGeo.name, get(image, p, G::kEntrySize), G::kData.name,
                  hex(image, p, G::kData).c_str());
}

std::uint16_t airport_key(const Image& image, std::uint32_t p) {
    return latitude_key(metre_latitude(get(image, p, AirportOpening::kLatitude)));
}
std::uint16_t vor_key(const Image& image, std::uint32_t p) {
    return latitude_key(beacon_latitude(get(image, p, BglVor::kLatitude)));
}
std::uint16_t ndb_key(const Image& image, std::uint32_t p) {
    return latitude_key(beacon_latitude(get(image, p, BglNdb::kLatitude)));
}
std::uint16_t point_key(const Image& image, std::uint32_t p) { return angle24_key(get(image, p, BglPoint::kLatitude)); }
std::uint16_t atis_key(const Image& image, std::uint32_t p) {
    return latitude_key(beacon_latitude(get(image, p, BglAtis::kLatitude)));
}

}  // namespace zeb::bgl
