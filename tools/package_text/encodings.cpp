#include "tools/package_text/encodings.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/text.hpp"

namespace zeb::text {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string megahertz(std::int32_t hundredths) {
    const char* sign = hundredths < 0 ? "-" : "";
    const std::int32_t v = hundredths < 0 ? -hundredths : hundredths;
    return format("%s%d.%02d MHz", sign, v / 100, v % 100);
}

std::string ndb_kilohertz(std::uint16_t bcd, std::uint8_t extension) {
    const std::optional<double> khz = ndb_frequency_khz({bcd, extension});
    return khz ? format("%.1f kHz", *khz) : std::string();
}

std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += format("%02X", bytes[i]);
    }
    return out;
}

std::optional<Bytes> parse_hex_bytes(std::string_view text) {
    Bytes out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return std::nullopt;
        const int hi = hex_digit(text[i]);
        const int lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::optional<std::string> exact_float(double value) {
    if (std::isnan(value)) return std::nullopt;
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, result.ptr);
    // A plain integer would read as a TOML integer; "1e+300" is a float.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::optional<double> read_decimal(const std::string& spelling) {
    double value = 0;
    const char* end = spelling.data() + spelling.size();
    const auto result = std::from_chars(spelling.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::string double_bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return format("0x%016llX", static_cast<unsigned long long>(bits));
}

std::optional<double> double_from_bits(std::string_view text) {
    if (text.size() != 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    std::uint64_t bits = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return std::nullopt;
        bits = bits * 16 + static_cast<std::uint64_t>(d);
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool is_printable(std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::optional<std::string> printable_text(std::string_view field) {
    const std::size_t nul = field.find('\0');
    const std::string_view text = field.substr(0, nul);
    if (!is_printable(text)) return std::nullopt;
    if (nul != std::string_view::npos)
        for (std::size_t i = nul; i < field.size(); ++i)
            if (field[i] != '\0') return std::nullopt;
    return std::string(text);
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace zeb::text
