// The exact spellings that make a value survive the way to text and back:
// doubles in their shortest exact decimal form, bytes in hex, frequencies
// and texts. The units themselves are converter/records/units.hpp's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "converter/records/field.hpp"
#include "platform/bytes.hpp"
#include "platform/text.hpp"

namespace zeb::text {

// VOR frequencies in hundredths of a megahertz.
std::string megahertz(std::int32_t hundredths);

// An NDB frequency: a BCD word of kilohertz and an extension byte whose
// high digit counts 1000 kHz and whose low digit 100 Hz. Empty when a digit
// is not decimal.
std::string ndb_kilohertz(std::uint16_t bcd, std::uint8_t extension);

// "4B 53 46 4F": every byte in two hex digits, separated by spaces.
std::string hex_bytes(std::span<const std::uint8_t> bytes);
// Hex digits in pairs, spaces anywhere between pairs. nullopt on anything else.
std::optional<Bytes> parse_hex_bytes(std::string_view text);

// The shortest decimal that reads back as the same double, in a form that
// TOML reads as a float ("1.0", "-0.0", "1e+300", "inf"); nullopt for a NaN,
// whose bits only a hex spelling keeps.
std::optional<std::string> exact_float(double value);
// The fewest decimals (at least one) with which `value` is written so that
// `reads_back`, given the number the text reads, says it gives the same
// bytes; nullopt when no spelling of up to 17 decimals does.
template <typename ReadsBack>
std::optional<std::string> fewest_decimals(double value, ReadsBack reads_back);
std::optional<double> read_decimal(const std::string& spelling);

// The bits of a double as "0x" and 16 hex digits, and back.
std::string double_bits(double value);
std::optional<double> double_from_bits(std::string_view text);

// A fixed text field as printable ASCII followed only by NULs: the text
// before the NULs, or nullopt when the field holds anything else.
std::optional<std::string> printable_text(std::string_view field);
bool is_printable(std::string_view text);

// TOML's basic string for printable ASCII text, quotes included.
std::string quoted(std::string_view text);

template <typename ReadsBack>
std::optional<std::string> fewest_decimals(double value, ReadsBack reads_back) {
    for (int decimals = 1; decimals <= 17; ++decimals) {
        std::string spelling = format("%.*f", decimals, value);
        const std::optional<double> read = read_decimal(spelling);
        if (read && reads_back(*read)) return spelling;
    }
    return std::nullopt;
}

}  // namespace zeb::text
