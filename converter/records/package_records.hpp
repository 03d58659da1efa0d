// The records of a package file ("%s.zeb"), each defined once: its size, its
// fields as named constants (name, offset, width), the typed form the tools
// work with, and one field list, visit_fields, in the order in which the
// text shows the fields. The converter reads and writes raw records through
// the constants; the package writer, the text tools and the listings follow
// the field list (record_codec.hpp turns it into bytes and back).
//
// A field's name is the same everywhere: in these constants, in the typed
// records and in the package text. Fields the converter only copies are
// named by their offset ("byte15", "bytes46"); fields whose meaning the
// simulator's format documentation gives are named by it (the longitudes
// beside the latitudes, an NDB's frequency, altitude and range). The names
// are the keys of the package text that authors' files hold: renaming one
// means zebpack reading the old key as well.
//
// A typed record declares its members in the order of their bytes, so that a
// test can hold each field list to pairing a constant with its own member.
//
// A visitor V has one method per kind of field, each taking the field's
// constant and the value: number, hex, angle, text, bytes, degrees,
// frequency, ndb_frequency, codes, and count for a word that follows from
// what comes after the record (unset: what follows). Two kinds are fields
// that the text may also give in other words: heading, a runway's heading
// word (65536ths of a turn, or degrees), and longitude_within, a raw word or
// bytes whose first three bytes are a 24-bit longitude.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "converter/records/field.hpp"
#include "converter/records/units.hpp"

namespace zeb {

template <typename R, typename Record>
concept RecordOf = std::same_as<std::remove_const_t<R>, Record>;

// Every section of the package begins with a signed 16-bit count.
inline constexpr std::size_t kSectionCountSize = 2;

// The package's first 16 bytes: its four area bounds, which every BGL
// header copies unchanged.
struct AreaBounds {
    static constexpr std::size_t kSize = 16;
    static constexpr Field<std::int32_t> kNorth{"north", 0, 4};
    static constexpr Field<std::int32_t> kSouth{"south", 4, 4};
    static constexpr Field<std::int32_t> kEast{"east", 8, 4};
    static constexpr Field<std::int32_t> kWest{"west", 12, 4};

    std::int32_t north = 0, south = 0, east = 0, west = 0;
};

template <class V, RecordOf<AreaBounds> R>
void visit_fields(V& v, R& b) {
    v.angle(AreaBounds::kNorth, b.north, Angle::metre_latitude);
    v.angle(AreaBounds::kSouth, b.south, Angle::metre_latitude);
    v.angle(AreaBounds::kEast, b.east, Angle::longitude32);
    v.angle(AreaBounds::kWest, b.west, Angle::longitude32);
}

// The two words between the VOR count and the VORs: the package's lowest
// and highest VOR frequency, in hundredths of a megahertz.
struct VorFrequencies {
    static constexpr std::size_t kSize = 4;
    static constexpr Field<std::int16_t> kLowest{"lowest", 0, 2};
    static constexpr Field<std::int16_t> kHighest{"highest", 2, 2};

    std::int16_t lowest = 10800;
    std::int16_t highest = 10800;
};

template <class V, RecordOf<VorFrequencies> R>
void visit_fields(V& v, R& f) {
    v.frequency(VorFrequencies::kLowest, f.lowest);
    v.frequency(VorFrequencies::kHighest, f.highest);
}

// An airport, followed in the package by its runway count's runways.
struct AirportRecord {
    static constexpr std::size_t kSize = 18;
    static constexpr Field<Text> kIdent{"ident", 0, 6};  // ended by a NUL
    static constexpr Field<std::int32_t> kLatitude{"latitude", 6, 4};
    static constexpr Field<std::int32_t> kLongitude{"longitude", 10, 4};
    static constexpr Field<std::uint8_t> kRange{"range", 14, 1};
    static constexpr Field<std::uint8_t> kByte15{"byte15", 15, 1};  // never read
    static constexpr Field<std::int16_t> kRunwayCount{"runway_count", 16, 2};

    std::string ident;  // up to 6 bytes, NUL-padded
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::uint8_t range = 0;
    std::uint8_t byte15 = 0;
    std::optional<std::int16_t> runway_count;  // unset: the runways that follow
};

template <class V, RecordOf<AirportRecord> R>
void visit_fields(V& v, R& a) {
    v.text(AirportRecord::kIdent, a.ident);
    v.angle(AirportRecord::kLatitude, a.latitude, Angle::metre_latitude);
    v.angle(AirportRecord::kLongitude, a.longitude, Angle::longitude32);
    v.number(AirportRecord::kRange, a.range);
    v.hex(AirportRecord::kByte15, a.byte15);
    v.count(AirportRecord::kRunwayCount, a.runway_count);
}

// A runway. L, W, D1, D2, A1, A2, E1 and E2 are the values from which the
// converter builds the runway's end blocks.
struct RunwayRecord {
    static constexpr std::size_t kSize = 34;
    static constexpr Field<std::int32_t> kLatitude{"latitude", 0, 4};
    static constexpr Field<std::int32_t> kLongitude{"longitude", 4, 4};
    static constexpr Field<std::int16_t> kFeet{"feet", 8, 2};
    // The runway's heading, in 65536ths of a turn clockwise from true north;
    // the text also takes it in degrees as kHeading.
    static constexpr Field<std::uint16_t> kField10{"field10", 10, 2};
    static constexpr Field<std::uint16_t> kHeading{"heading", 10, 2};
    static constexpr Field<std::int16_t> kLength{"length", 12, 2};  // L
    static constexpr Field<std::int16_t> kWidth{"width", 14, 2};    // W
    static constexpr Field<std::uint8_t> kByte16{"byte16", 16, 1};
    static constexpr Field<std::uint8_t> kByte17{"byte17", 17, 1};  // never read
    static constexpr Field<std::uint16_t> kField18{"field18", 18, 2};
    static constexpr Field<std::uint8_t> kByte20{"byte20", 20, 1};
    static constexpr Field<std::uint8_t> kByte21{"byte21", 21, 1};  // never read
    static constexpr Field<std::uint8_t> kA1{"a1", 22, 1};
    static constexpr Field<std::uint8_t> kByte23{"byte23", 23, 1};  // never read
    static constexpr Field<std::uint8_t> kA2{"a2", 24, 1};
    static constexpr Field<std::uint8_t> kByte25{"byte25", 25, 1};  // never read
    static constexpr Field<std::uint16_t> kE1{"e1", 26, 2};
    static constexpr Field<std::uint16_t> kE2{"e2", 28, 2};
    static constexpr Field<std::int16_t> kD1{"d1", 30, 2};
    static constexpr Field<std::int16_t> kD2{"d2", 32, 2};

    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int16_t feet = 0;
    std::uint16_t field10 = 0;
    std::int16_t length = 0;
    std::int16_t width = 0;
    std::uint8_t byte16 = 0;
    std::uint8_t byte17 = 0;
    std::uint16_t field18 = 0;
    std::uint8_t byte20 = 0;
    std::uint8_t byte21 = 0;
    std::uint8_t a1 = 0;
    std::uint8_t byte23 = 0;
    std::uint8_t a2 = 0;
    std::uint8_t byte25 = 0;
    std::uint16_t e1 = 0;
    std::uint16_t e2 = 0;
    std::int16_t d1 = 0;
    std::int16_t d2 = 0;

    double heading_degrees() const { return zeb::heading_degrees(field10); }
};

template <class V, RecordOf<RunwayRecord> R>
void visit_fields(V& v, R& r) {
    v.angle(RunwayRecord::kLatitude, r.latitude, Angle::metre_latitude);
    v.angle(RunwayRecord::kLongitude, r.longitude, Angle::longitude32);
    v.number(RunwayRecord::kFeet, r.feet, Note::feet_in_metres);
    v.heading(RunwayRecord::kField10, r.field10);
    v.number(RunwayRecord::kLength, r.length);
    v.number(RunwayRecord::kWidth, r.width);
    v.hex(RunwayRecord::kByte16, r.byte16);
    v.hex(RunwayRecord::kByte17, r.byte17);
    v.hex(RunwayRecord::kField18, r.field18);
    v.hex(RunwayRecord::kByte20, r.byte20);
    v.hex(RunwayRecord::kByte21, r.byte21);
    v.hex(RunwayRecord::kA1, r.a1);
    v.hex(RunwayRecord::kByte23, r.byte23);
    v.hex(RunwayRecord::kA2, r.a2);
    v.hex(RunwayRecord::kByte25, r.byte25);
    v.hex(RunwayRecord::kE1, r.e1);
    v.hex(RunwayRecord::kE2, r.e2);
    v.number(RunwayRecord::kD1, r.d1);
    v.number(RunwayRecord::kD2, r.d2);
}

// A VOR. Its identifier and name share 29 bytes; the exclusion test reads
// the identifier's five characters.
struct VorRecord {
    static constexpr std::size_t kSize = 57;
    static constexpr Field<std::uint8_t> kByte0{"byte0", 0, 1};
    static constexpr Field<std::uint16_t> kField1{"field1", 1, 2};  // 0 in the long VOR record
    static constexpr Field<std::uint8_t> kByte3{"byte3", 3, 1};
    static constexpr Field<std::int32_t> kLatitude{"latitude", 4, 3};
    static constexpr Field<std::int32_t> kLongitude{"longitude", 7, 3};
    static constexpr Field<Raw> kBytes10{"bytes10", 10, 4};
    static constexpr Field<Text> kIdent{"ident", 14, 5};
    static constexpr Field<Text> kName{"name", 19, 24};
    static constexpr Field<std::uint32_t> kH{"h", 43, 3};  // halved by the threshold test
    static constexpr Field<Raw> kBytes46{"bytes46", 46, 7};
    static constexpr Field<std::int16_t> kFrequency{"frequency", 53, 2};  // never written
    static constexpr Field<std::uint16_t> kShape{"shape", 55, 2};         // never written

    std::uint8_t byte0 = 0;
    std::uint16_t field1 = 0;
    std::uint8_t byte3 = 0;
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::array<std::uint8_t, 4> bytes10{};
    std::string ident;  // up to 5 bytes, NUL-padded
    std::string name;   // up to 24 bytes, NUL-padded
    std::uint32_t h = 0;
    std::array<std::uint8_t, 7> bytes46{};
    std::int16_t frequency = 10800;
    std::uint16_t shape = 0;  // non-zero: the long VOR record
};

template <class V, RecordOf<VorRecord> R>
void visit_fields(V& v, R& f) {
    v.hex(VorRecord::kByte0, f.byte0);
    v.hex(VorRecord::kField1, f.field1);
    v.hex(VorRecord::kByte3, f.byte3);
    v.angle(VorRecord::kLatitude, f.latitude, Angle::beacon_latitude);
    v.angle(VorRecord::kLongitude, f.longitude, Angle::longitude24);
    v.bytes(VorRecord::kBytes10, f.bytes10);
    v.text(VorRecord::kIdent, f.ident);
    v.text(VorRecord::kName, f.name);
    v.number(VorRecord::kH, f.h);
    v.bytes(VorRecord::kBytes46, f.bytes46);
    v.frequency(VorRecord::kFrequency, f.frequency);
    v.number(VorRecord::kShape, f.shape, Note::vor_shape);
}

// An NDB, written to the beacon file unchanged.
struct NdbRecord {
    static constexpr std::size_t kSize = 41;
    static constexpr Field<std::uint16_t> kFrequency{"frequency", 0, 2};         // BCD kilohertz
    static constexpr Field<std::uint8_t> kFrequencyExt{"frequency_ext", 2, 1};  // 1000 kHz and 100 Hz digits
    static constexpr Field<std::int32_t> kLatitude{"latitude", 3, 3};
    static constexpr Field<std::int32_t> kLongitude{"longitude", 6, 3};
    static constexpr Field<std::int16_t> kAltitude{"altitude", 9, 2};  // metres
    static constexpr Field<std::uint8_t> kRange{"range", 11, 1};       // 2048-metre units
    static constexpr Field<Text> kIdent{"ident", 12, 5};
    static constexpr Field<Text> kName{"name", 17, 24};

    std::uint16_t frequency = 0;
    std::uint8_t frequency_ext = 0;
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int16_t altitude = 0;
    std::uint8_t range = 0;
    std::string ident;  // up to 5 bytes, NUL-padded
    std::string name;   // up to 24 bytes, NUL-padded
};

template <class V, RecordOf<NdbRecord> R>
void visit_fields(V& v, R& f) {
    v.ndb_frequency(NdbRecord::kFrequency, f.frequency, NdbRecord::kFrequencyExt, f.frequency_ext);
    v.angle(NdbRecord::kLatitude, f.latitude, Angle::beacon_latitude);
    v.angle(NdbRecord::kLongitude, f.longitude, Angle::longitude24);
    v.number(NdbRecord::kAltitude, f.altitude, Note::metres);
    v.number(NdbRecord::kRange, f.range, Note::ndb_range);
    v.text(NdbRecord::kIdent, f.ident);
    v.text(NdbRecord::kName, f.name);
}

// A point record: a type of the package's choosing, a byte that is never
// written, and a 10-byte body written unchanged.
struct PointRecord {
    static constexpr std::size_t kSize = 12;
    static constexpr Field<std::uint8_t> kType{"type", 0, 1};
    static constexpr Field<std::uint8_t> kByte1{"byte1", 1, 1};  // never written
    static constexpr Field<std::uint8_t> kBody0{"body0", 2, 1};
    static constexpr Field<std::int32_t> kLatitude{"latitude", 3, 3};
    static constexpr Field<Raw> kBody4{"body4", 6, 6};
    static constexpr std::size_t kBody = 2;  // the body: bytes 2 to 11
    static constexpr std::size_t kBodySize = 10;
    // Within body4, as in the beacons, the latitude is followed by a
    // longitude24.
    static constexpr Field<std::int32_t> kLongitude{"longitude", 6, 3};
    static constexpr Field<Raw> kBytes9{"bytes9", 9, 3};  // body4 behind the longitude

    std::uint8_t type = 0;
    std::uint8_t byte1 = 0;
    std::uint8_t body0 = 0;
    std::int32_t latitude = 0;
    std::array<std::uint8_t, 6> body4{};

    std::int32_t longitude() const { return load_i24le(body4.data()); }
};
static_assert(PointRecord::kLongitude.offset == PointRecord::kBody4.offset);

template <class V, RecordOf<PointRecord> R>
void visit_fields(V& v, R& p) {
    v.hex(PointRecord::kType, p.type);
    v.hex(PointRecord::kByte1, p.byte1);
    v.hex(PointRecord::kBody0, p.body0);
    v.angle(PointRecord::kLatitude, p.latitude, Angle::beacon_latitude);
    v.longitude_within(PointRecord::kBody4, p.body4);
}

// A scenery object: its box in degrees, the bytes its object cells carry,
// and the identifier of the airport it belongs to.
struct SceneryObject {
    static constexpr std::size_t kSize = 48;
    static constexpr Field<double> kLowerLatitude{"lower_latitude", 0, 8};
    static constexpr Field<double> kLowerLongitude{"lower_longitude", 8, 8};
    static constexpr Field<double> kUpperLatitude{"upper_latitude", 16, 8};
    static constexpr Field<double> kUpperLongitude{"upper_longitude", 24, 8};
    static constexpr Field<std::uint16_t> kBytes32{"bytes32", 32, 2};  // to cell bytes 5-6
    static constexpr Field<std::uint8_t> kByte34{"byte34", 34, 1};     // to cell byte 3
    static constexpr Field<std::uint8_t> kByte35{"byte35", 35, 1};     // to cell byte 4
    static constexpr Field<std::uint16_t> kBytes36{"bytes36", 36, 2};  // to cell bytes 8-9
    static constexpr Field<Text> kIdent{"ident", 38, 4};
    static constexpr Field<Raw> kBytes42{"bytes42", 42, 6};  // never read

    double lower_latitude = 0, lower_longitude = 0, upper_latitude = 0, upper_longitude = 0;
    std::uint16_t bytes32 = 0;
    std::uint8_t byte34 = 0;
    std::uint8_t byte35 = 0;
    std::uint16_t bytes36 = 0;
    std::string ident;  // up to 4 bytes, NUL-padded
    std::array<std::uint8_t, 6> bytes42{};
};

template <class V, RecordOf<SceneryObject> R>
void visit_fields(V& v, R& o) {
    v.degrees(SceneryObject::kLowerLatitude, o.lower_latitude);
    v.degrees(SceneryObject::kLowerLongitude, o.lower_longitude);
    v.degrees(SceneryObject::kUpperLatitude, o.upper_latitude);
    v.degrees(SceneryObject::kUpperLongitude, o.upper_longitude);
    v.hex(SceneryObject::kBytes32, o.bytes32);
    v.hex(SceneryObject::kByte34, o.byte34);
    v.hex(SceneryObject::kByte35, o.byte35);
    v.hex(SceneryObject::kBytes36, o.bytes36);
    v.text(SceneryObject::kIdent, o.ident);
    v.bytes(SceneryObject::kBytes42, o.bytes42);
}

// A geographic area's header, followed in the package by a signed 16-bit
// entry count and that many entries.
struct GeoAreaHeader {
    static constexpr std::size_t kSize = 31;
    static constexpr Field<std::uint16_t> kField0{"field0", 0, 2};
    static constexpr Field<std::uint32_t> kOffset{"offset", 2, 4};  // replaced: where the entries begin
    static constexpr Field<Text> kName{"name", 6, 25};

    std::uint16_t field0 = 0;
    std::uint32_t offset = 0;
    std::array<std::uint8_t, 25> name{};
};

template <class V, RecordOf<GeoAreaHeader> R>
void visit_fields(V& v, R& g) {
    v.hex(GeoAreaHeader::kField0, g.field0);
    v.hex(GeoAreaHeader::kOffset, g.offset, Note::replaced);
    v.text(GeoAreaHeader::kName, g.name);
}

struct GeoAreaEntry {
    static constexpr std::size_t kSize = 59;
    static constexpr Field<std::uint16_t> kField0{"field0", 0, 2};  // replaced by 60
    static constexpr Field<Text> kData{"data", 2, 57};

    std::uint16_t field0 = 0;
    std::array<std::uint8_t, 57> data{};
};

template <class V, RecordOf<GeoAreaEntry> R>
void visit_fields(V& v, R& e) {
    v.hex(GeoAreaEntry::kField0, e.field0, Note::replaced_by_60);
    v.text(GeoAreaEntry::kData, e.data);
}

// An ATIS entry's fixed part, followed in the package by length - 16 bytes
// of text. Its four codes are filled in where they are 0.
struct AtisRecord {
    static constexpr std::size_t kSize = 15;
    static constexpr std::uint16_t kMinimumLength = 16;  // the record and its opcode
    // The format keeps the length at most 216: the text is read into a
    // buffer of 200 bytes, so 199 characters and the NUL.
    static constexpr std::uint16_t kLargestLength = 216;
    static constexpr Field<std::uint16_t> kField0{"field0", 0, 2};
    static constexpr Field<std::int32_t> kLatitude{"latitude", 2, 3};
    static constexpr Field<std::uint32_t> kField5{"field5", 5, 4};
    static constexpr Field<std::uint16_t> kLength{"length", 9, 2};
    static constexpr Field<Raw> kCodes{"codes", 11, 4};
    // The low 24 bits of field5, as in the beacons: a longitude24.
    static constexpr Field<std::int32_t> kLongitude{"longitude", 5, 3};
    static constexpr Field<std::uint8_t> kByte8{"byte8", 8, 1};  // field5's high byte

    std::uint16_t field0 = 0;
    std::int32_t latitude = 0;
    std::uint32_t field5 = 0;
    std::optional<std::uint16_t> length;  // unset: 16 + the text's size
    std::array<std::uint8_t, 4> codes{};

    std::int32_t longitude() const {
        const std::uint32_t low = field5 & 0xFFFFFF;
        return static_cast<std::int32_t>(low) - (low & 0x800000 ? 0x1000000 : 0);
    }
};
static_assert(AtisRecord::kLongitude.offset == AtisRecord::kField5.offset);

// The text shows the length beside the text, after the codes.
template <class V, RecordOf<AtisRecord> R>
void visit_fields(V& v, R& a) {
    v.hex(AtisRecord::kField0, a.field0);
    v.angle(AtisRecord::kLatitude, a.latitude, Angle::beacon_latitude);
    v.longitude_within(AtisRecord::kField5, a.field5);
    v.codes(AtisRecord::kCodes, a.codes);
    v.count(AtisRecord::kLength, a.length);
}

}  // namespace zeb
