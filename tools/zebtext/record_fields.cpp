#include "tools/zebtext/record_fields.hpp"

#include <algorithm>

#include "platform/bytes.hpp"

namespace zeb::text {

namespace {

std::string padded(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}

std::int32_t i24_of(const std::uint8_t* p) { return load_i24le(p); }

}  // namespace

VorFields vor_fields(const pkg::Vor& vor) {
    VorFields f;
    f.byte0 = vor.byte0;
    f.field1 = vor.field1;
    f.byte3 = vor.byte3;
    f.latitude = vor.latitude;
    f.longitude = i24_of(vor.bytes7.data());
    std::copy(vor.bytes7.begin() + 3, vor.bytes7.end(), f.bytes10.begin());
    const std::string text = padded(vor.ident, 29);
    f.ident = text.substr(0, 5);
    f.name = text.substr(5);
    f.h = vor.h;
    f.bytes46 = vor.bytes46;
    f.frequency = vor.frequency;
    f.shape = vor.shape;
    return f;
}

pkg::Vor vor_record(const VorFields& f) {
    pkg::Vor vor;
    vor.byte0 = f.byte0;
    vor.field1 = f.field1;
    vor.byte3 = f.byte3;
    vor.latitude = f.latitude;
    store_u24le(vor.bytes7.data(), static_cast<std::uint32_t>(f.longitude));
    std::copy(f.bytes10.begin(), f.bytes10.end(), vor.bytes7.begin() + 3);
    vor.ident = padded(f.ident, 5) + padded(f.name, 24);
    vor.h = f.h;
    vor.bytes46 = f.bytes46;
    vor.frequency = f.frequency;
    vor.shape = f.shape;
    return vor;
}

NdbFields ndb_fields(const pkg::Ndb& ndb) {
    NdbFields f;
    f.frequency = load_u16le(ndb.bytes0.data());
    f.frequency_ext = ndb.bytes0[2];
    f.latitude = ndb.latitude;
    f.longitude = i24_of(ndb.bytes6.data());
    f.altitude = load_i16le(ndb.bytes6.data() + 3);
    f.range = ndb.bytes6[5];
    const std::string text = padded(ndb.ident, 29);
    f.ident = text.substr(0, 5);
    f.name = text.substr(5);
    return f;
}

pkg::Ndb ndb_record(const NdbFields& f) {
    pkg::Ndb ndb;
    store_u16le(ndb.bytes0.data(), f.frequency);
    ndb.bytes0[2] = f.frequency_ext;
    ndb.latitude = f.latitude;
    store_u24le(ndb.bytes6.data(), static_cast<std::uint32_t>(f.longitude));
    store_i16le(ndb.bytes6.data() + 3, f.altitude);
    ndb.bytes6[5] = f.range;
    ndb.ident = padded(f.ident, 5) + padded(f.name, 24);
    return ndb;
}

GeoEntryFields geo_entry_fields(const std::array<std::uint8_t, 59>& entry) {
    GeoEntryFields f;
    f.field0 = load_u16le(entry.data());
    std::copy(entry.begin() + 2, entry.end(), f.data.begin());
    return f;
}

std::array<std::uint8_t, 59> geo_entry(const GeoEntryFields& f) {
    std::array<std::uint8_t, 59> entry{};
    store_u16le(entry.data(), f.field0);
    std::copy(f.data.begin(), f.data.end(), entry.begin() + 2);
    return entry;
}

BoundsFields bounds_fields(const std::array<std::uint32_t, 4>& b) {
    return {static_cast<std::int32_t>(b[0]), static_cast<std::int32_t>(b[1]), static_cast<std::int32_t>(b[2]),
            static_cast<std::int32_t>(b[3])};
}

std::array<std::uint32_t, 4> bounds_values(const BoundsFields& f) {
    return {static_cast<std::uint32_t>(f.north), static_cast<std::uint32_t>(f.south),
            static_cast<std::uint32_t>(f.east), static_cast<std::uint32_t>(f.west)};
}

}  // namespace zeb::text
