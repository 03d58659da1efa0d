// Assembles a package file ("%s.zeb") from typed records. Tests, fixtures,
// the sample and the benchmarks all build their packages with it, so that no
// package is ever typed in as hex. Each record's fields are listed in the
// order in which they stand in the file; every count can be overridden to
// make damaged or unusual packages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"

namespace zeb::pkg {

struct Runway {                 // 34 bytes
    std::int32_t latitude = 0;  // metre latitude
    std::int32_t position = 0;
    std::int16_t feet = 0;
    std::uint16_t field10 = 0;
    std::int16_t length = 0;  // L
    std::int16_t width = 0;   // W
    std::uint8_t byte16 = 0;
    std::uint8_t spare17 = 0;
    std::uint16_t field18 = 0;
    std::uint8_t byte20 = 0;
    std::uint8_t spare21 = 0;
    std::uint8_t a1 = 0;
    std::uint8_t spare23 = 0;
    std::uint8_t a2 = 0;
    std::uint8_t spare25 = 0;
    std::uint16_t e1 = 0;
    std::uint16_t e2 = 0;
    std::int16_t d1 = 0;
    std::int16_t d2 = 0;
};

struct Airport {             // 18 bytes, then the runways
    std::string ident;       // up to 6 bytes, NUL-padded
    std::int32_t latitude = 0;  // metre latitude
    std::int32_t position = 0;
    std::uint8_t airport_byte = 0;
    std::uint8_t spare15 = 0;
    std::vector<Runway> runways;
    std::optional<std::int16_t> runway_count;  // default: runways.size()
};

struct Vor {  // 57 bytes
    std::uint8_t byte0 = 0;
    std::uint16_t field1 = 0;
    std::uint8_t byte3 = 0;
    std::int32_t latitude = 0;  // 24-bit angle
    std::array<std::uint8_t, 7> bytes7{};
    std::string ident;          // up to 29 bytes, NUL-padded
    std::uint32_t h = 0;        // 24-bit
    std::array<std::uint8_t, 7> bytes46{};
    std::int16_t frequency = 10800;
    std::uint16_t shape = 0;
};

struct Ndb {  // 41 bytes
    std::array<std::uint8_t, 3> bytes0{};
    std::int32_t latitude = 0;  // 24-bit angle
    std::array<std::uint8_t, 6> bytes6{};
    std::string ident;  // up to 29 bytes, NUL-padded
};

struct Point {  // 12 bytes
    std::uint8_t type = 0;
    std::uint8_t spare = 0;
    std::uint8_t body0 = 0;
    std::int32_t latitude = 0;  // 24-bit angle
    std::array<std::uint8_t, 6> body4{};
};

struct SceneryObject {  // 48 bytes
    double lower_latitude = 0, lower_longitude = 0, upper_latitude = 0, upper_longitude = 0;
    std::uint16_t bytes32 = 0;
    std::uint8_t byte34 = 0;
    std::uint8_t byte35 = 0;
    std::uint16_t bytes36 = 0;
    std::string ident;  // up to 4 bytes, NUL-padded
    std::array<std::uint8_t, 6> bytes42{};
};

struct GeoArea {
    std::uint16_t field0 = 0;
    std::uint32_t offset = 0;  // replaced by the converter
    std::array<std::uint8_t, 25> bytes6{};
    std::vector<std::array<std::uint8_t, 59>> entries;
    std::optional<std::int16_t> entry_count;
};

struct Atis {  // 15 bytes, then L - 16 bytes of text
    std::uint16_t field0 = 0;
    std::int32_t latitude = 0;  // 24-bit angle
    std::uint32_t field5 = 0;
    std::optional<std::uint16_t> length;  // default: 16 + text.size()
    std::array<std::uint8_t, 4> codes{};
    std::string text;  // the text bytes as stored, NUL included where wanted
};

struct Package {
    std::array<std::uint32_t, 4> bounds{};
    std::vector<Airport> airports;
    std::optional<std::int16_t> airport_count;
    std::int16_t lowest_frequency = 10800;
    std::int16_t highest_frequency = 10800;
    std::vector<Vor> vors;
    std::optional<std::int16_t> vor_count;
    std::vector<Ndb> ndbs;
    std::optional<std::int16_t> ndb_count;
    std::vector<Point> points;
    std::optional<std::int16_t> point_count;
    std::vector<SceneryObject> objects;
    std::optional<std::int16_t> object_count;
    std::vector<GeoArea> geo_areas;
    std::optional<std::int16_t> geo_area_count;
    std::vector<Atis> atis;
    std::optional<std::int16_t> atis_count;

    Bytes bytes() const;
    void write(const std::string& path) const;
};

// Single records, as they stand in the package.
Bytes airport_bytes(const Airport& airport);
Bytes runway_bytes(const Runway& runway);
Bytes vor_bytes(const Vor& vor);
Bytes ndb_bytes(const Ndb& ndb);
Bytes point_bytes(const Point& point);
Bytes object_bytes(const SceneryObject& object);
Bytes geo_area_bytes(const GeoArea& area);
Bytes atis_bytes(const Atis& atis);

void write_file(const std::string& path, const Bytes& bytes);

// Encodings that record fields use: degrees as a 24-bit angle and as a metre
// latitude, truncated toward zero.
std::int32_t angle24_from_degrees(double degrees);
std::int32_t metres_from_degrees(double degrees);

}  // namespace zeb::pkg
