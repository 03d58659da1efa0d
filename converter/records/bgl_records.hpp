// The records of the BGL files that the converter writes, each defined once:
// its opcode (the first byte), its size and its fields as named constants
// (name, offset, width). The translators build their output through them,
// and bgldump walks and lists the files through the same constants.
//
// Several records carry a package record unchanged behind their opcode; their
// fields are the package record's, moved by the opcode's byte, so that a
// field keeps its name and its one definition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/records/field.hpp"
#include "converter/records/package_records.hpp"

namespace zeb {

// A package record's field where a BGL record carries that record `shift`
// bytes further on (or back, for a negative shift).
template <typename T>
constexpr Field<T> moved_by(const Field<T>& f, std::ptrdiff_t shift) {
    return {f.name, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(f.offset) + shift), f.width};
}

// A value the converter always writes the same at a place in a record.
struct FixedValue {
    std::size_t offset;
    std::size_t width;
    std::uint32_t value;

    constexpr Field<std::uint32_t> field() const { return {"", offset, width}; }
    void store(std::uint8_t* record) const { field().store(record, value); }
    bool holds(const std::uint8_t* record) const { return field().load(record) == value; }
};

// A record's bytes as its field list gives them: the opcode, each named
// field and each fixed value; a test holds every list to covering its
// record's bytes exactly once.
struct BytePlace {
    const char* name;
    std::size_t offset;
    std::size_t width;
};
template <typename T>
constexpr BytePlace place(const Field<T>& f) {
    return {f.name, f.offset, f.width};
}
constexpr BytePlace place(const FixedValue& v) { return {"fixed", v.offset, v.width}; }
inline constexpr BytePlace kOpcodePlace{"opcode", 0, 1};

// The named fields followed by the fixed values.
template <std::size_t N, std::size_t M>
constexpr std::array<BytePlace, N + M> with_fixed(const std::array<BytePlace, N>& fields,
                                                  const std::array<FixedValue, M>& fixed) {
    std::array<BytePlace, N + M> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = fields[i];
    for (std::size_t i = 0; i < M; ++i) out[N + i] = place(fixed[i]);
    return out;
}

// 0x00: the end of an index or list, a band terminator between two latitude
// bands, and the closing bytes of a section.
inline constexpr std::uint8_t kEndByte = 0x00;

// The 0x00 bytes that close each section (or VOR frequency block).
struct SectionClosing {
    static constexpr std::uint32_t kAirports = 2;
    static constexpr std::uint32_t kVorBlock = 1;
    static constexpr std::uint32_t kEmptyVorSection = 1;
    static constexpr std::uint32_t kNdbs = 2;
    static constexpr std::uint32_t kPoints = 2;
    static constexpr std::uint32_t kObjects = 2;
    static constexpr std::uint32_t kGeoAreas = 3;  // after the last entry list
    static constexpr std::uint32_t kAtis = 4;      // the staged 0x00, then three more
};

// One latitude band of a band index: its key range and where its first
// record lies, counted from the section start.
struct BandRecord {
    static constexpr std::uint8_t kOpcode = 0x15;
    static constexpr std::size_t kSize = 9;
    static constexpr Field<std::uint16_t> kLo{"lo", 1, 2};
    static constexpr Field<std::uint16_t> kHi{"hi", 3, 2};
    static constexpr Field<std::int32_t> kOffset{"offset", 5, 4};

    static constexpr std::array kFields = {kOpcodePlace, place(kLo), place(kHi), place(kOffset)};
};

// One channel of the beacon file's frequency table: where the channel's first
// VOR block lies, counted from the VOR section start; 0 for none.
struct FrequencyEntry {
    static constexpr std::uint8_t kOpcode = 0x01;
    static constexpr std::size_t kSize = 5;
    static constexpr Field<std::int32_t> kOffset{"offset", 1, 4};

    static constexpr std::array kFields = {kOpcodePlace, place(kOffset)};
};

// The first record of an airport: the package airport's latitude, longitude
// and range, and the length of the airport's whole output.
struct AirportOpening {
    static constexpr std::uint8_t kOpcode = 0x05;
    static constexpr std::size_t kSize = 12;
    static constexpr Field<std::int32_t> kLatitude = moved_by(AirportRecord::kLatitude, -5);
    static constexpr Field<std::int32_t> kLongitude = moved_by(AirportRecord::kLongitude, -5);
    static constexpr Field<std::uint8_t> kRange = moved_by(AirportRecord::kRange, -5);
    static constexpr Field<std::uint16_t> kLength{"length", 10, 2};

    static constexpr std::array kFields = {kOpcodePlace, place(kLatitude), place(kLongitude), place(kRange),
                                           place(kLength)};
};

// The bytes that follow every airport opening.
struct AirportFixedSequence {
    static constexpr std::uint8_t kOpcode = 0x74;
    static constexpr std::size_t kSize = 6;
    static constexpr std::array<std::uint8_t, kSize> kBytes = {0x74, 0x00, 0x0A, 0x00, 0x18, 0x00};

    static constexpr std::array kFields = {BytePlace{"fixed", 0, kSize}};
};

// The head of an airport's runway block: 0x0D 0x00, then the block's length
// from this head through its end.
struct RunwayBlockHead {
    static constexpr std::uint8_t kOpcode = 0x0D;
    static constexpr std::size_t kSize = 4;
    static constexpr FixedValue kByte1{1, 1, 0};
    static constexpr Field<std::uint16_t> kLength{"length", 2, 2};

    static constexpr std::array kFields = {kOpcodePlace, place(kByte1), place(kLength)};
};

// The most runways an airport's block holds: its 16-bit length fields hold
// no more.
inline constexpr int kMaxRunways = 1023;

struct RunwayBlockEnd {
    static constexpr std::uint8_t kOpcode = 0x22;
    static constexpr std::size_t kSize = 2;
    static constexpr std::array<std::uint8_t, kSize> kBytes = {0x22, 0x00};

    static constexpr std::array kFields = {BytePlace{"fixed", 0, kSize}};
};

// A runway as the simulator reads it, built from the package runway; its two
// end blocks mirror each other.
struct BglRunway {
    static constexpr std::uint8_t kOpcode = 0x44;
    static constexpr std::size_t kSize = 64;
    static constexpr Field<std::int32_t> kLatitude{"latitude", 4, 4};
    static constexpr Field<std::int32_t> kLongitude{"longitude", 10, 4};
    static constexpr Field<std::int16_t> kAltitude{"altitude", 16, 2};  // the package's feet in metres
    // The package runway's fields where it copies them, under their names.
    static constexpr Field<std::uint16_t> kField10{RunwayRecord::kField10.name, 20, 2};  // the heading
    static constexpr Field<std::int16_t> kLength{RunwayRecord::kLength.name, 22, 2};  // L
    static constexpr Field<std::int16_t> kWidth{RunwayRecord::kWidth.name, 24, 2};    // W
    static constexpr Field<std::uint8_t> kByte20{RunwayRecord::kByte20.name, 26, 1};
    static constexpr Field<std::uint8_t> kByte16{RunwayRecord::kByte16.name, 27, 1};
    static constexpr Field<std::uint16_t> kField18{RunwayRecord::kField18.name, 30, 2};
    static constexpr Field<std::int16_t> kD1{RunwayRecord::kD1.name, 32, 2};
    static constexpr Field<std::int16_t> kD2{RunwayRecord::kD2.name, 36, 2};

    // One end block: A, the low byte of E, the flag (5 when the whole E is
    // not 0), then two positions across and along the runway.
    struct End {
        Field<std::uint8_t> a, e, flag;
        Field<std::int16_t> across, along;
    };
    static constexpr End kEnd1{{"a1", 40, 1}, {"e1", 41, 1}, {"flag1", 42, 1}, {"across1", 46, 2}, {"along1", 48, 2}};
    static constexpr End kEnd2{{"a2", 52, 1}, {"e2", 53, 1}, {"flag2", 54, 1}, {"across2", 58, 2}, {"along2", 60, 2}};
    static constexpr std::uint8_t kEndFlag = 5;
    // The end blocks' offsets from the runway's centre: 75 across, 700 along.
    static constexpr int kAcrossMargin = 75;
    static constexpr int kAlongMargin = 700;

    // Every other byte: the opcode's three zeros, the constants 7 and 9, the
    // end blocks' 1, 546 and 500, and zeros between.
    static constexpr std::array<FixedValue, 13> kFixed = {{{1, 3, 0},
                                                           {8, 2, 7},
                                                           {14, 2, 0},
                                                           {18, 2, 0},
                                                           {28, 2, 9},
                                                           {34, 2, 0},
                                                           {38, 2, 0},
                                                           {43, 1, 1},
                                                           {44, 2, 546},
                                                           {50, 2, 500},
                                                           {55, 1, 1},
                                                           {56, 2, 546},
                                                           {62, 2, 500}}};

    static constexpr std::array kFields = with_fixed(
        std::array{kOpcodePlace,       place(kLatitude),   place(kLongitude),  place(kAltitude), place(kField10),
                   place(kLength),     place(kWidth),      place(kByte20),     place(kByte16),   place(kField18),
                   place(kD1),         place(kD2),         place(kEnd1.a),     place(kEnd1.e),   place(kEnd1.flag),
                   place(kEnd1.across), place(kEnd1.along), place(kEnd2.a),    place(kEnd2.e),   place(kEnd2.flag),
                   place(kEnd2.across), place(kEnd2.along)},
        kFixed);
};

// A VOR: the package record behind the opcode, without its frequency and
// shape; the long record keeps bytes 0 to 52, the short one bytes 0 to 42.
struct BglVor {
    static constexpr std::uint8_t kLongOpcode = 0x05;
    static constexpr std::uint8_t kShortOpcode = 0x04;
    static constexpr std::size_t kLongSize = 1 + VorRecord::kBytes46.end();  // 54
    static constexpr std::size_t kShortSize = 1 + VorRecord::kName.end();    // 44
    static constexpr Field<std::uint8_t> kByte0 = moved_by(VorRecord::kByte0, 1);
    static constexpr Field<std::uint16_t> kField1 = moved_by(VorRecord::kField1, 1);  // 0 in the long record
    static constexpr Field<std::uint8_t> kByte3 = moved_by(VorRecord::kByte3, 1);
    static constexpr Field<std::int32_t> kLatitude = moved_by(VorRecord::kLatitude, 1);
    static constexpr Field<std::int32_t> kLongitude = moved_by(VorRecord::kLongitude, 1);
    static constexpr Field<Raw> kBytes10 = moved_by(VorRecord::kBytes10, 1);
    static constexpr Field<Text> kIdent = moved_by(VorRecord::kIdent, 1);
    static constexpr Field<Text> kName = moved_by(VorRecord::kName, 1);
    static constexpr Field<std::uint32_t> kH = moved_by(VorRecord::kH, 1);  // long record only
    static constexpr Field<Raw> kBytes46 = moved_by(VorRecord::kBytes46, 1);  // long record only

    static constexpr std::array kFields = {kOpcodePlace, place(kByte0), place(kField1), place(kByte3),
                                           place(kLatitude), place(kLongitude), place(kBytes10), place(kIdent),
                                           place(kName), place(kH), place(kBytes46)};
};

// An NDB: the package record, unchanged, behind the opcode.
struct BglNdb {
    static constexpr std::uint8_t kOpcode = 0x04;
    static constexpr std::size_t kSize = 1 + NdbRecord::kSize;  // 42
    static constexpr Field<std::uint16_t> kFrequency = moved_by(NdbRecord::kFrequency, 1);
    static constexpr Field<std::uint8_t> kFrequencyExt = moved_by(NdbRecord::kFrequencyExt, 1);
    static constexpr Field<std::int32_t> kLatitude = moved_by(NdbRecord::kLatitude, 1);
    static constexpr Field<std::int32_t> kLongitude = moved_by(NdbRecord::kLongitude, 1);
    static constexpr Field<std::int16_t> kAltitude = moved_by(NdbRecord::kAltitude, 1);
    static constexpr Field<std::uint8_t> kRange = moved_by(NdbRecord::kRange, 1);
    static constexpr Field<Text> kIdent = moved_by(NdbRecord::kIdent, 1);
    static constexpr Field<Text> kName = moved_by(NdbRecord::kName, 1);

    static constexpr std::array kFields = {kOpcodePlace, place(kFrequency), place(kFrequencyExt), place(kLatitude),
                                           place(kLongitude), place(kAltitude), place(kRange), place(kIdent),
                                           place(kName)};
};

// A point record: the package's type byte, then its body; the package
// record's second byte is dropped. The type may be any byte, 0x00 included.
struct BglPoint {
    static constexpr std::size_t kSize = 1 + PointRecord::kBodySize;  // 11
    static constexpr Field<std::uint8_t> kType = PointRecord::kType;
    static constexpr std::size_t kBody = 1;
    static constexpr Field<std::uint8_t> kBody0 = moved_by(PointRecord::kBody0, -1);
    static constexpr Field<std::int32_t> kLatitude = moved_by(PointRecord::kLatitude, -1);
    static constexpr Field<Raw> kBody4 = moved_by(PointRecord::kBody4, -1);
    // body4 as its meaning splits it: a longitude and three bytes copied.
    static constexpr Field<std::int32_t> kLongitude = moved_by(PointRecord::kLongitude, -1);
    static constexpr Field<Raw> kBytes9 = moved_by(PointRecord::kBytes9, -1);

    static constexpr std::array kFields = {place(kType), place(kBody0), place(kLatitude), place(kBody4)};
};

// One entry of the object section's grid index: a grid row and where its
// row list lies, counted from the section start.
struct GridIndexRecord {
    static constexpr std::uint8_t kOpcode = 0x16;
    static constexpr std::size_t kSize = 7;
    static constexpr Field<std::int16_t> kRow{"row", 1, 2};
    static constexpr Field<std::uint32_t> kOffset{"offset", 3, 4};

    static constexpr std::array kFields = {kOpcodePlace, place(kRow), place(kOffset)};
};

// The most entries the grid index (the Type 16 table) takes: its 5333 slots
// less a margin of 10.
inline constexpr int kType16Limit = 5323;

// One object in one column of a row list.
struct ObjectCell {
    static constexpr std::uint8_t kOpcode = 0x04;
    static constexpr std::size_t kSize = 10;
    static constexpr Field<std::int16_t> kColumn{"column", 1, 2};
    // The object's fields, under their names.
    static constexpr Field<std::uint8_t> kByte34{SceneryObject::kByte34.name, 3, 1};
    static constexpr Field<std::uint8_t> kByte35{SceneryObject::kByte35.name, 4, 1};
    static constexpr Field<std::uint16_t> kBytes32{SceneryObject::kBytes32.name, 5, 2};
    static constexpr FixedValue kByte7{7, 1, 0};
    static constexpr Field<std::uint16_t> kBytes36{SceneryObject::kBytes36.name, 8, 2};

    static constexpr std::array kFields = {kOpcodePlace, place(kColumn), place(kByte34), place(kByte35),
                                           place(kBytes32), place(kByte7), place(kBytes36)};
};

// One area of the geo-area table: the package's area header behind the
// opcode, its offset replaced by where the area's entry list lies, counted
// from the section start.
struct GeoAreaTableRecord {
    static constexpr std::uint8_t kOpcode = 0x01;
    static constexpr std::size_t kSize = 1 + GeoAreaHeader::kSize;  // 32
    static constexpr Field<std::uint16_t> kField0 = moved_by(GeoAreaHeader::kField0, 1);
    static constexpr Field<std::uint32_t> kOffset = moved_by(GeoAreaHeader::kOffset, 1);
    static constexpr Field<Text> kName = moved_by(GeoAreaHeader::kName, 1);

    static constexpr std::array kFields = {kOpcodePlace, place(kField0), place(kOffset), place(kName)};
};

// One entry of an area's entry list: the package entry behind the opcode,
// its first word replaced by the entry's size.
struct BglGeoAreaEntry {
    static constexpr std::uint8_t kOpcode = 0x03;
    static constexpr std::size_t kSize = 1 + GeoAreaEntry::kSize;  // 60
    static constexpr Field<std::uint16_t> kEntrySize = moved_by(GeoAreaEntry::kField0, 1);
    static constexpr std::uint16_t kEntrySizeValue = kSize;
    static constexpr Field<Text> kData = moved_by(GeoAreaEntry::kData, 1);

    static constexpr std::array kFields = {kOpcodePlace, place(kEntrySize), place(kData)};
};

// An ATIS broadcast: the package record behind the opcode, its codes filled
// in, then its text up to and including the text's NUL.
struct BglAtis {
    static constexpr std::uint8_t kOpcode = 0x04;
    static constexpr std::size_t kFixedSize = 1 + AtisRecord::kSize;  // 16, then the text
    static constexpr Field<std::uint16_t> kField0 = moved_by(AtisRecord::kField0, 1);
    static constexpr Field<std::int32_t> kLatitude = moved_by(AtisRecord::kLatitude, 1);
    static constexpr Field<std::uint32_t> kField5 = moved_by(AtisRecord::kField5, 1);
    // field5 as its meaning splits it: a longitude and a byte copied.
    static constexpr Field<std::int32_t> kLongitude = moved_by(AtisRecord::kLongitude, 1);
    static constexpr Field<std::uint8_t> kByte8 = moved_by(AtisRecord::kByte8, 1);
    static constexpr Field<std::uint16_t> kLength = moved_by(AtisRecord::kLength, 1);
    static constexpr Field<Raw> kCodes = moved_by(AtisRecord::kCodes, 1);
    static constexpr std::size_t kText = kFixedSize;
    // The longest text a package's 16-bit length leaves room for, and its NUL.
    static constexpr std::size_t kLongestText = 0xFFFF - AtisRecord::kMinimumLength;

    static constexpr std::array kFields = {kOpcodePlace, place(kField0), place(kLatitude), place(kField5),
                                           place(kLength), place(kCodes)};
};

}  // namespace zeb
