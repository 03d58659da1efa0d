#include "tools/package_writer/package_writer.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zeb::pkg {

namespace {

void append_text(Bytes& out, const std::string& text, std::size_t width) {
    if (text.size() > width) throw std::invalid_argument("text field too long: " + text);
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), width - text.size(), 0);
}

template <std::size_t N>
void append_array(Bytes& out, const std::array<std::uint8_t, N>& a) {
    out.insert(out.end(), a.begin(), a.end());
}

template <typename Count, typename Seq>
std::int16_t count_of(const std::optional<Count>& override_count, const Seq& seq) {
    return override_count ? static_cast<std::int16_t>(*override_count) : static_cast<std::int16_t>(seq.size());
}

}  // namespace

Bytes runway_bytes(const Runway& r) {
    Bytes out;
    append_i32le(out, r.latitude);
    append_i32le(out, r.position);
    append_i16le(out, r.feet);
    append_u16le(out, r.field10);
    append_i16le(out, r.length);
    append_i16le(out, r.width);
    append_u8(out, r.byte16);
    append_u8(out, r.spare17);
    append_u16le(out, r.field18);
    append_u8(out, r.byte20);
    append_u8(out, r.spare21);
    append_u8(out, r.a1);
    append_u8(out, r.spare23);
    append_u8(out, r.a2);
    append_u8(out, r.spare25);
    append_u16le(out, r.e1);
    append_u16le(out, r.e2);
    append_i16le(out, r.d1);
    append_i16le(out, r.d2);
    return out;
}

Bytes airport_bytes(const Airport& a) {
    Bytes out;
    append_text(out, a.ident, 6);
    append_i32le(out, a.latitude);
    append_i32le(out, a.position);
    append_u8(out, a.airport_byte);
    append_u8(out, a.spare15);
    append_i16le(out, count_of(a.runway_count, a.runways));
    for (const Runway& r : a.runways) append_bytes(out, runway_bytes(r));
    return out;
}

Bytes vor_bytes(const Vor& v) {
    Bytes out;
    append_u8(out, v.byte0);
    append_u16le(out, v.field1);
    append_u8(out, v.byte3);
    append_u24le(out, static_cast<std::uint32_t>(v.latitude));
    append_array(out, v.bytes7);
    append_text(out, v.ident, 29);
    append_u24le(out, v.h);
    append_array(out, v.bytes46);
    append_i16le(out, v.frequency);
    append_u16le(out, v.shape);
    return out;
}

Bytes ndb_bytes(const Ndb& n) {
    Bytes out;
    append_array(out, n.bytes0);
    append_u24le(out, static_cast<std::uint32_t>(n.latitude));
    append_array(out, n.bytes6);
    append_text(out, n.ident, 29);
    return out;
}

Bytes point_bytes(const Point& p) {
    Bytes out;
    append_u8(out, p.type);
    append_u8(out, p.spare);
    append_u8(out, p.body0);
    append_u24le(out, static_cast<std::uint32_t>(p.latitude));
    append_array(out, p.body4);
    return out;
}

Bytes object_bytes(const SceneryObject& o) {
    Bytes out;
    append_f64le(out, o.lower_latitude);
    append_f64le(out, o.lower_longitude);
    append_f64le(out, o.upper_latitude);
    append_f64le(out, o.upper_longitude);
    append_u16le(out, o.bytes32);
    append_u8(out, o.byte34);
    append_u8(out, o.byte35);
    append_u16le(out, o.bytes36);
    append_text(out, o.ident, 4);
    append_array(out, o.bytes42);
    return out;
}

Bytes geo_area_bytes(const GeoArea& g) {
    Bytes out;
    append_u16le(out, g.field0);
    append_u32le(out, g.offset);
    append_array(out, g.bytes6);
    append_i16le(out, count_of(g.entry_count, g.entries));
    for (const auto& e : g.entries) append_array(out, e);
    return out;
}

Bytes atis_bytes(const Atis& a) {
    Bytes out;
    append_u16le(out, a.field0);
    append_u24le(out, static_cast<std::uint32_t>(a.latitude));
    append_u32le(out, a.field5);
    append_u16le(out, a.length ? *a.length : static_cast<std::uint16_t>(16 + a.text.size()));
    append_array(out, a.codes);
    out.insert(out.end(), a.text.begin(), a.text.end());
    return out;
}

Bytes Package::bytes() const {
    Bytes out;
    for (std::uint32_t b : bounds) append_u32le(out, b);
    append_i16le(out, count_of(airport_count, airports));
    for (const auto& a : airports) append_bytes(out, airport_bytes(a));
    append_i16le(out, count_of(vor_count, vors));
    append_i16le(out, lowest_frequency);
    append_i16le(out, highest_frequency);
    for (const auto& v : vors) append_bytes(out, vor_bytes(v));
    append_i16le(out, count_of(ndb_count, ndbs));
    for (const auto& n : ndbs) append_bytes(out, ndb_bytes(n));
    append_i16le(out, count_of(point_count, points));
    for (const auto& p : points) append_bytes(out, point_bytes(p));
    append_i16le(out, count_of(object_count, objects));
    for (const auto& o : objects) append_bytes(out, object_bytes(o));
    append_i16le(out, count_of(geo_area_count, geo_areas));
    for (const auto& g : geo_areas) append_bytes(out, geo_area_bytes(g));
    append_i16le(out, count_of(atis_count, atis));
    for (const auto& a : atis) append_bytes(out, atis_bytes(a));
    return out;
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

void Package::write(const std::string& path) const { write_file(path, bytes()); }

std::int32_t angle24_from_degrees(double degrees) {
    return static_cast<std::int32_t>(std::trunc(degrees / 180.0 * 8388608.0));
}

std::int32_t metres_from_degrees(double degrees) {
    return static_cast<std::int32_t>(std::trunc(degrees * (40007000.0 / 360.0)));
}

}  // namespace zeb::pkg
