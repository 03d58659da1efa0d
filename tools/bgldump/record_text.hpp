// The fields of each record the converter writes, decoded for the listing:
// identifiers, latitudes and longitudes in degrees, frequencies, runway
// lengths in metres, object rows and columns. Each function gets the
// record's first byte (its opcode) and may read the whole record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/records/bgl_records.hpp"
#include "tools/bgldump/bgl_image.hpp"
#include "tools/bgldump/line_text.hpp"

namespace zeb::bgl {

// "37.616667°" for the kinds of angle the records hold.
std::string metre_degrees(std::int32_t v);
std::string beacon_degrees(std::int32_t v);
std::string longitude32_degrees(std::int32_t v);
std::string longitude24_degrees(std::int32_t v);
// A latitude key as degrees, about k * 0.838714 / 182.0445 (the key read as
// a signed 16-bit number, so that southern keys come out negative).
std::string key_degrees(std::uint16_t key);
std::string channel_megahertz(int channel);
// Text up to its first NUL, other bytes than printable ASCII as \xNN, quoted.
std::string quoted_text(const Image& image, std::uint32_t position, std::uint32_t width);

std::string band_text(const Image& image, std::uint32_t p, int band, std::uint32_t base);
std::string airport_opening_text(const Image& image, std::uint32_t p);
std::string runway_text(const Image& image, std::uint32_t p);
// The runway bytes that the converter always writes the same, where they differ.
std::vector<std::string> runway_fixed_bytes_problems(const Image& image, std::uint32_t p);
std::string vor_text(const Image& image, std::uint32_t p);
std::string ndb_text(const Image& image, std::uint32_t p);
std::string point_text(const Image& image, std::uint32_t p);
// The text, of text_size bytes and its NUL, follows the fixed part.
std::string atis_text(const Image& image, std::uint32_t p, std::uint32_t text_size);
std::string grid_record_text(const Image& image, std::uint32_t p, std::uint32_t base);
// Written into the line, for the cells are most of a listing's lines.
void cell_text(LineText& out, const Image& image, std::uint32_t p);
std::string geo_area_text(const Image& image, std::uint32_t p, std::uint32_t base);
std::string geo_entry_text(const Image& image, std::uint32_t p);

// The latitude keys that the converter banded each record by.
std::uint16_t airport_key(const Image& image, std::uint32_t p);
std::uint16_t vor_key(const Image& image, std::uint32_t p);
std::uint16_t ndb_key(const Image& image, std::uint32_t p);
std::uint16_t point_key(const Image& image, std::uint32_t p);
std::uint16_t atis_key(const Image& image, std::uint32_t p);

}  // namespace zeb::bgl
