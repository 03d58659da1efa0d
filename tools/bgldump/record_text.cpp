#include "tools/bgldump/record_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "converter/records/units.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"
#include "tools/package_text/encodings.hpp"

namespace zeb::bgl {

namespace {

constexpr const SectionInfo& kGeo = section_info(Section::geo_areas);

void degrees(LineText& out, double d, int decimals = 6) { out.fixed(d, decimals) << "°"; }

// A field of the record at p.
template <typename T>
T get(const Image& image, std::uint32_t p, const Field<T>& f) {
    return image.field(p, f);
}
// "name value" of a field, its value as 0x%0NX of the field's width.
template <typename T>
LineText& named_hex(LineText& out, const Image& image, std::uint32_t p, const Field<T>& f) {
    return out << f.name << ' ' << Hex{get(image, p, f), 2 * sizeof(T)};
}
void hex_run(LineText& out, const Image& image, std::uint32_t p, const Field<Raw>& f) {
    const auto width = static_cast<std::uint32_t>(f.width);
    out.hex_bytes({image.at(p + static_cast<std::uint32_t>(f.offset), width), width});
}
void quoted(LineText& out, const Image& image, std::uint32_t p, const Field<Text>& f) {
    quoted_text(out, image, p + static_cast<std::uint32_t>(f.offset), static_cast<std::uint32_t>(f.width));
}
// "latitude %d (%s), longitude %d (%s)"
template <void (*Latitude)(LineText&, std::int32_t), void (*Longitude)(LineText&, std::int32_t)>
void position(LineText& out, std::int32_t latitude, std::int32_t longitude) {
    out << "latitude " << latitude << " (";
    Latitude(out, latitude);
    out << "), longitude " << longitude << " (";
    Longitude(out, longitude);
    out << ')';
}

// The latitude that the object grid's row stands for: the walk's latitude
// after the row's count of steps (rows are counts scaled by 2045/2048).
double row_latitude(int row) {
    const LatitudeScale& scale = LatitudeScale::shared();
    const int counts = static_cast<int>(std::lround(std::abs(row) / static_cast<double>(kRowScale)));
    double w = 0;
    for (int n = 0; n < counts && n < kWalkCounts; ++n) w = kLatitudeStep * scale[n / kCountsPerCosine] + w;
    return row < 0 ? -w : w;
}

// "%d + %u = %lld": an offset from the section's start and where it lands.
void offset_sum(LineText& out, long long offset, std::uint32_t base) {
    out << offset << " + " << base << " = " << offset + base;
}

}  // namespace

void metre_degrees(LineText& out, std::int32_t v) { degrees(out, metre_latitude(v)); }
void beacon_degrees(LineText& out, std::int32_t v) { degrees(out, beacon_latitude(v)); }
void longitude32_degrees(LineText& out, std::int32_t v) { degrees(out, zeb::longitude32_degrees(v)); }
void longitude24_degrees(LineText& out, std::int32_t v) { degrees(out, zeb::longitude24_degrees(v)); }

void key_degrees(LineText& out, std::uint16_t key) { degrees(out, key_latitude(key), 2); }

// "%s%d.%02d MHz" of the hundredths of a megahertz
void channel_megahertz(LineText& out, int channel) {
    const int hundredths = 10800 + 5 * channel;
    const int v = hundredths < 0 ? -hundredths : hundredths;
    if (hundredths < 0) out << '-';
    out << v / 100 << '.';
    out.decimal(static_cast<unsigned>(v % 100), 2) << " MHz";
}

void quoted_text(LineText& out, const Image& image, std::uint32_t position, std::uint32_t width) {
    const std::uint8_t* text = image.at(position, width);  // the record holds it whole
    out << '"';
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint8_t c = text[i];
        if (c == 0) break;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out << static_cast<char>(c);
        else
            out << "\\x" << Hex{c, 2, false};
    }
    out << '"';
}

// "band %d: keys %u to %u (%s to %s), first record at %d + %u = %lld"
void band_text(LineText& out, const Image& image, std::uint32_t p, int band, std::uint32_t base) {
    const std::uint16_t lo = get(image, p, BandRecord::kLo);
    const std::uint16_t hi = get(image, p, BandRecord::kHi);
    out << "band " << band << ": keys " << lo << " to " << hi << " (";
    key_degrees(out, lo);
    out << " to ";
    key_degrees(out, hi);
    out << "), first record at ";
    offset_sum(out, get(image, p, BandRecord::kOffset), base);
}

// "airport: latitude %d (%s), longitude %d (%s), range %u km, length %u"
void airport_opening_text(LineText& out, const Image& image, std::uint32_t p) {
    using A = AirportOpening;
    out << "airport: ";
    position<metre_degrees, longitude32_degrees>(out, get(image, p, A::kLatitude), get(image, p, A::kLongitude));
    out << ", range " << get(image, p, A::kRange) << " km, length " << get(image, p, A::kLength);
}

// "runway: latitude %d (%s), longitude %d (%s), altitude %d m, heading %.2f°
// true (%s 0x%04X), length %d ft (%.0f m), width %d ft (%.0f m), %s 0x%02X,
// %s 0x%02X, %s 0x%04X, d1 %d, d2 %d; " and each end as "end %d: %s 0x%02X
// %s 0x%02X flag %u at %d, %d", the two parted by "; "
void runway_text(LineText& out, const Image& image, std::uint32_t p) {
    using R = BglRunway;
    const std::int16_t length = get(image, p, R::kLength);
    const std::int16_t width = get(image, p, R::kWidth);
    const std::uint16_t heading = get(image, p, R::kField10);
    out << "runway: ";
    position<metre_degrees, longitude32_degrees>(out, get(image, p, R::kLatitude), get(image, p, R::kLongitude));
    out << ", altitude " << get(image, p, R::kAltitude) << " m, heading ";
    degrees(out, heading_degrees(heading), 2);
    out << " true (" << R::kField10.name << ' ' << Hex{heading, 4} << "), length " << length << " ft (";
    out.fixed(feet_in_metres(length), 0) << " m), width " << width << " ft (";
    out.fixed(feet_in_metres(width), 0) << " m), ";
    named_hex(out, image, p, R::kByte20) << ", ";
    named_hex(out, image, p, R::kByte16) << ", ";
    named_hex(out, image, p, R::kField18) << ", d1 " << get(image, p, R::kD1) << ", d2 " << get(image, p, R::kD2);
    int number = 0;
    for (const R::End* e : {&R::kEnd1, &R::kEnd2}) {
        out << "; end " << ++number << ": ";
        named_hex(out, image, p, e->a) << ' ';
        named_hex(out, image, p, e->e) << " flag " << get(image, p, e->flag) << " at " << get(image, p, e->across)
                                       << ", " << get(image, p, e->along);
    }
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

// "%s VOR %s %s: latitude %d (%s), longitude %d (%s), %s 0x%02X, %s 0x%04X,
// %s 0x%02X, %s %s", and in the long record ", %s %u, %s %s"
void vor_text(LineText& out, const Image& image, std::uint32_t p) {
    using V = BglVor;
    const bool long_record = image.u8(p) == V::kLongOpcode;
    out << (long_record ? "long" : "short") << " VOR ";
    quoted(out, image, p, V::kIdent);
    out << ' ';
    quoted(out, image, p, V::kName);
    out << ": ";
    position<beacon_degrees, longitude24_degrees>(out, get(image, p, V::kLatitude), get(image, p, V::kLongitude));
    out << ", ";
    named_hex(out, image, p, V::kByte0) << ", ";
    named_hex(out, image, p, V::kField1) << ", ";
    named_hex(out, image, p, V::kByte3) << ", " << V::kBytes10.name << ' ';
    hex_run(out, image, p, V::kBytes10);
    if (!long_record) return;
    out << ", " << V::kH.name << ' ' << get(image, p, V::kH) << ", " << V::kBytes46.name << ' ';
    hex_run(out, image, p, V::kBytes46);
}

// "NDB %s %s: %s, latitude %d (%s), longitude %d (%s), altitude %d m, range
// %u (%.1f km)", the frequency as "%.1f kHz" or "BCD %04X %02X (not decimal)"
void ndb_text(LineText& out, const Image& image, std::uint32_t p) {
    using N = BglNdb;
    const std::uint16_t bcd = get(image, p, N::kFrequency);
    const std::uint8_t ext = get(image, p, N::kFrequencyExt);
    const std::uint8_t range = get(image, p, N::kRange);
    out << "NDB ";
    quoted(out, image, p, N::kIdent);
    out << ' ';
    quoted(out, image, p, N::kName);
    out << ": ";
    if (const std::optional<double> khz = ndb_frequency_khz({bcd, ext}))
        out.fixed(*khz, 1) << " kHz";
    else
        out << "BCD " << Hex{bcd, 4, false} << ' ' << Hex{ext, 2, false} << " (not decimal)";
    out << ", ";
    position<beacon_degrees, longitude24_degrees>(out, get(image, p, N::kLatitude), get(image, p, N::kLongitude));
    out << ", altitude " << get(image, p, N::kAltitude) << " m, range " << range << " (";
    out.fixed(ndb_range_km(range), 1) << " km)";
}

// "point record of type 0x%02X: latitude %d (%s), longitude %d (%s), %s
// 0x%02X, %s %s"
void point_text(LineText& out, const Image& image, std::uint32_t p) {
    using T = BglPoint;
    out << "point record of type " << Hex{get(image, p, T::kType), 2} << ": ";
    position<beacon_degrees, longitude24_degrees>(out, get(image, p, T::kLatitude), get(image, p, T::kLongitude));
    out << ", ";
    named_hex(out, image, p, T::kBody0) << ", " << T::kBytes9.name << ' ';
    hex_run(out, image, p, T::kBytes9);
}

// "ATIS: latitude %d (%s), longitude %d (%s), %s 0x%04X, %s 0x%02X, %s %u,
// %s %u %u %u %u, text %s"
void atis_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t text_size) {
    using A = BglAtis;
    const std::uint32_t codes = p + static_cast<std::uint32_t>(A::kCodes.offset);
    out << "ATIS: ";
    position<beacon_degrees, longitude24_degrees>(out, get(image, p, A::kLatitude), get(image, p, A::kLongitude));
    out << ", ";
    named_hex(out, image, p, A::kField0) << ", ";
    named_hex(out, image, p, A::kByte8) << ", " << A::kLength.name << ' ' << get(image, p, A::kLength) << ", "
                                        << A::kCodes.name;
    for (std::uint32_t i = 0; i < 4; ++i) out << ' ' << image.u8(codes + i);
    out << ", text ";
    quoted_text(out, image, p + static_cast<std::uint32_t>(A::kText), text_size);
}

// "grid row %d (about %.2f°), row list at %u + %u = %llu"
void grid_record_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t base) {
    const std::int16_t row = get(image, p, GridIndexRecord::kRow);
    out << "grid row " << row << " (about ";
    degrees(out, row_latitude(row), 2);
    out << "), row list at ";
    offset_sum(out, get(image, p, GridIndexRecord::kOffset), base);
}

// "cell: column %d (%.3f°), byte34 0x%02X, byte35 0x%02X, bytes32 0x%04X,
// byte7 0x%02X, bytes36 0x%04X"
void cell_text(LineText& out, const Image& image, std::uint32_t p) {
    using C = ObjectCell;
    const std::int16_t column = get(image, p, C::kColumn);
    out << "cell: " << C::kColumn.name << ' ' << column << " (";
    degrees(out, column * 360.0 / 8192.0, 3);
    out << "), ";
    named_hex(out, image, p, C::kByte34) << ", ";
    named_hex(out, image, p, C::kByte35) << ", ";
    named_hex(out, image, p, C::kBytes32) << ", byte7 "
        << Hex{image.u8(p + static_cast<std::uint32_t>(C::kByte7.offset)), 2} << ", ";
    named_hex(out, image, p, C::kBytes36);
}

// "%s %s: %s 0x%04X, entries at %u + %u = %llu"
void geo_area_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t base) {
    using G = GeoAreaTableRecord;
    out << kGeo.record_name << ' ';
    quoted(out, image, p, G::kName);
    out << ": ";
    named_hex(out, image, p, G::kField0) << ", entries at ";
    offset_sum(out, get(image, p, G::kOffset), base);
}

// "%s entry %s: size %u" where the data is text (printable, then only NULs),
// "%s entry: size %u, %s %s" with the data in hex where it is not
void geo_entry_text(LineText& out, const Image& image, std::uint32_t p) {
    using G = BglGeoAreaEntry;
    const auto width = static_cast<std::uint32_t>(G::kData.width);
    const std::string_view data(reinterpret_cast<const char*>(image.at(p + static_cast<std::uint32_t>(G::kData.offset), width)),
                                width);
    const std::size_t nul = std::min(data.find('\0'), data.size());
    const bool text = text::is_printable(data.substr(0, nul)) &&
                      data.find_first_not_of('\0', nul) == std::string_view::npos;
    const std::uint16_t size = get(image, p, G::kEntrySize);
    out << kGeo.name << " entry";
    if (text) {
        out << ' ';
        quoted(out, image, p, G::kData);
        out << ": size " << size;
        return;
    }
    out << ": size " << size << ", " << G::kData.name << ' ';
    out.hex_bytes({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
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
