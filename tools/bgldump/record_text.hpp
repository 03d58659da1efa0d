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

// Each writes its text into the line: the listing's lines are made in one
// buffer, without a format to read or a string per line.

// "37.616667°" for the kinds of angle the records hold.
void metre_degrees(LineText& out, std::int32_t v);
void beacon_degrees(LineText& out, std::int32_t v);
void longitude32_degrees(LineText& out, std::int32_t v);
void longitude24_degrees(LineText& out, std::int32_t v);
// A latitude key as degrees, about k * 0.838714 / 182.0445 (the key read as
// a signed 16-bit number, so that southern keys come out negative).
void key_degrees(LineText& out, std::uint16_t key);
// "108.05 MHz"
void channel_megahertz(LineText& out, int channel);
// Text up to its first NUL, other bytes than printable ASCII as \xNN, quoted.
void quoted_text(LineText& out, const Image& image, std::uint32_t position, std::uint32_t width);

void band_text(LineText& out, const Image& image, std::uint32_t p, int band, std::uint32_t base);
void airport_opening_text(LineText& out, const Image& image, std::uint32_t p);
void runway_text(LineText& out, const Image& image, std::uint32_t p);
// The runway bytes that the converter always writes the same, where they differ.
std::vector<std::string> runway_fixed_bytes_problems(const Image& image, std::uint32_t p);
void vor_text(LineText& out, const Image& image, std::uint32_t p);
void ndb_text(LineText& out, const Image& image, std::uint32_t p);
void point_text(LineText& out, const Image& image, std::uint32_t p);
// The text, of text_size bytes and its NUL, follows the fixed part.
void atis_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t text_size);
void grid_record_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t base);
void cell_text(LineText& out, const Image& image, std::uint32_t p);
void geo_area_text(LineText& out, const Image& image, std::uint32_t p, std::uint32_t base);
void geo_entry_text(LineText& out, const Image& image, std::uint32_t p);

// The latitude keys that the converter banded each record by.
std::uint16_t airport_key(const Image& image, std::uint32_t p);
std::uint16_t vor_key(const Image& image, std::uint32_t p);
std::uint16_t ndb_key(const Image& image, std::uint32_t p);
std::uint16_t point_key(const Image& image, std::uint32_t p);
std::uint16_t atis_key(const Image& image, std::uint32_t p);

}  // namespace zeb::bgl
