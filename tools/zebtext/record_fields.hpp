// The fields of every record as the package text names them, in the order
// in which they stand in the package: one list per record, followed alike by
// the text writer and the text reader, so that the two can never disagree.
// A visitor V has the methods used below; R is the record, const or not.
//
// Names follow the package's own layout where the converter does not read a
// field ("byte15", "bytes46"); fields whose meaning the simulator's format
// documentation gives are named by it (an NDB's frequency, altitude and
// range; the longitudes beside the latitudes).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/package_writer/package_writer.hpp"
#include "tools/zebtext/encodings.hpp"

namespace zeb::text {

// What a comment beside a value says, where the writer gives one.
enum class Note { none, feet_in_metres, metres, ndb_range, vor_shape, replaced, replaced_by_60, filled_in };

// A VOR record split where the text shows its parts: the 7 bytes after the
// latitude begin with the longitude, the 29 after them hold the 5-character
// identifier and the 24-character name.
struct VorFields {
    std::uint8_t byte0 = 0;
    std::uint16_t field1 = 0;
    std::uint8_t byte3 = 0;
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::array<std::uint8_t, 4> bytes10{};
    std::string ident, name;
    std::uint32_t h = 0;
    std::array<std::uint8_t, 7> bytes46{};
    std::int16_t frequency = 10800;
    std::uint16_t shape = 0;
};
VorFields vor_fields(const pkg::Vor& vor);
pkg::Vor vor_record(const VorFields& fields);

// An NDB record as the format documentation lays it out.
struct NdbFields {
    std::uint16_t frequency = 0;     // BCD kilohertz
    std::uint8_t frequency_ext = 0;  // 1000 kHz and 100 Hz digits
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int16_t altitude = 0;  // metres
    std::uint8_t range = 0;     // 2048-metre units
    std::string ident, name;
};
NdbFields ndb_fields(const pkg::Ndb& ndb);
pkg::Ndb ndb_record(const NdbFields& fields);

// A geo-area entry: the two bytes the converter replaces, then the rest.
struct GeoEntryFields {
    std::uint16_t field0 = 0;
    std::array<std::uint8_t, 57> data{};
};
GeoEntryFields geo_entry_fields(const std::array<std::uint8_t, 59>& entry);
std::array<std::uint8_t, 59> geo_entry(const GeoEntryFields& fields);

// The four area bounds as the header documentation names them.
struct BoundsFields {
    std::int32_t north = 0, south = 0, east = 0, west = 0;
};
BoundsFields bounds_fields(const std::array<std::uint32_t, 4>& bounds);
std::array<std::uint32_t, 4> bounds_values(const BoundsFields& fields);

template <class V, class R>
void visit_bounds(V& v, R& b) {
    v.angle("north", b.north, Angle::metre_latitude);
    v.angle("south", b.south, Angle::metre_latitude);
    v.angle("east", b.east, Angle::longitude32);
    v.angle("west", b.west, Angle::longitude32);
}

template <class V, class R>
void visit_airport(V& v, R& a) {
    v.text("ident", a.ident, 6);
    v.angle("latitude", a.latitude, Angle::metre_latitude);
    v.angle("longitude", a.position, Angle::longitude32);
    v.number("range", a.airport_byte);
    v.hex("byte15", a.spare15);
}

template <class V, class R>
void visit_runway(V& v, R& r) {
    v.angle("latitude", r.latitude, Angle::metre_latitude);
    v.angle("longitude", r.position, Angle::longitude32);
    v.number("feet", r.feet, Note::feet_in_metres);
    v.hex("field10", r.field10);
    v.number("length", r.length);
    v.number("width", r.width);
    v.hex("byte16", r.byte16);
    v.hex("byte17", r.spare17);
    v.hex("field18", r.field18);
    v.hex("byte20", r.byte20);
    v.hex("byte21", r.spare21);
    v.hex("a1", r.a1);
    v.hex("byte23", r.spare23);
    v.hex("a2", r.a2);
    v.hex("byte25", r.spare25);
    v.hex("e1", r.e1);
    v.hex("e2", r.e2);
    v.number("d1", r.d1);
    v.number("d2", r.d2);
}

template <class V, class R>
void visit_vor(V& v, R& f) {
    v.hex("byte0", f.byte0);
    v.hex("field1", f.field1);
    v.hex("byte3", f.byte3);
    v.angle("latitude", f.latitude, Angle::beacon_latitude);
    v.angle("longitude", f.longitude, Angle::longitude24);
    v.bytes("bytes10", f.bytes10);
    v.text("ident", f.ident, 5);
    v.text("name", f.name, 24);
    v.number24("h", f.h);
    v.bytes("bytes46", f.bytes46);
    v.frequency("frequency", f.frequency);
    v.number("shape", f.shape, Note::vor_shape);
}

template <class V, class R>
void visit_ndb(V& v, R& f) {
    v.ndb_frequency("frequency", f.frequency, "frequency_ext", f.frequency_ext);
    v.angle("latitude", f.latitude, Angle::beacon_latitude);
    v.angle("longitude", f.longitude, Angle::longitude24);
    v.number("altitude", f.altitude, Note::metres);
    v.number("range", f.range, Note::ndb_range);
    v.text("ident", f.ident, 5);
    v.text("name", f.name, 24);
}

template <class V, class R>
void visit_point(V& v, R& p) {
    v.hex("type", p.type);
    v.hex("byte1", p.spare);
    v.hex("body0", p.body0);
    v.angle("latitude", p.latitude, Angle::beacon_latitude);
    v.bytes("body4", p.body4);
}

template <class V, class R>
void visit_object(V& v, R& o) {
    v.degrees("lower_latitude", o.lower_latitude);
    v.degrees("lower_longitude", o.lower_longitude);
    v.degrees("upper_latitude", o.upper_latitude);
    v.degrees("upper_longitude", o.upper_longitude);
    v.hex("bytes32", o.bytes32);
    v.hex("byte34", o.byte34);
    v.hex("byte35", o.byte35);
    v.hex("bytes36", o.bytes36);
    v.text("ident", o.ident, 4);
    v.bytes("bytes42", o.bytes42);
}

template <class V, class R>
void visit_geo_area(V& v, R& g) {
    v.hex("field0", g.field0);
    v.hex("offset", g.offset, Note::replaced);
    v.text("name", g.bytes6, 25);
}

template <class V, class R>
void visit_geo_entry(V& v, R& e) {
    v.hex("field0", e.field0, Note::replaced_by_60);
    v.text("data", e.data, 57);
}

// The ATIS entry's fixed part; its length and text follow separately.
template <class V, class R>
void visit_atis(V& v, R& a) {
    v.hex("field0", a.field0);
    v.angle("latitude", a.latitude, Angle::beacon_latitude);
    v.hex("field5", a.field5);
    v.codes("codes", a.codes);
}

}  // namespace zeb::text
