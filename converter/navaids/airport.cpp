#include <array>

#include "converter/navaids/latitude.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr std::uint8_t kAirportOpening = 0x05;
constexpr std::uint8_t kFixedSequence[] = {0x74, 0x00, 0x0A, 0x00, 0x18, 0x00};
constexpr std::uint8_t kRunwayBlockHead = 0x0D;
constexpr std::uint8_t kRunwayBlockEnd[] = {0x22, 0x00};
constexpr std::uint8_t kRunwayOpcode = 0x44;
constexpr std::size_t kRunwayOutputSize = 64;

// The end blocks compute in 16 bits throughout, negation included.
std::int16_t neg16(std::int16_t x) { return static_cast<std::int16_t>(-static_cast<int>(x)); }
std::int16_t half16(std::int16_t x) { return static_cast<std::int16_t>(x / 2); }
std::int16_t sum16(int a, int b, int c = 0) { return static_cast<std::int16_t>(a + b + c); }

void append_end_block(Bytes& out, std::uint8_t a, std::uint16_t e, std::int16_t across, std::int16_t along) {
    append_u8(out, a);
    append_u8(out, static_cast<std::uint8_t>(e));
    append_u8(out, e != 0 ? 5 : 0);
    append_u8(out, 1);
    append_u16le(out, 546);
    append_i16le(out, across);
    append_i16le(out, along);
    append_u16le(out, 500);
}

void append_runway(Bytes& out, const std::uint8_t* r) {
    const std::int16_t length = load_i16le(r + 12);
    const std::int16_t width = load_i16le(r + 14);
    const std::int16_t d1 = load_i16le(r + 30);
    const std::int16_t d2 = load_i16le(r + 32);
    append_u8(out, kRunwayOpcode);
    out.insert(out.end(), 3, 0);
    out.insert(out.end(), r + 0, r + 4);  // metre latitude
    append_u16le(out, 7);
    out.insert(out.end(), r + 4, r + 8);  // second position value
    append_u16le(out, 0);
    append_i16le(out, feet_to_metres(load_i16le(r + 8)));
    append_u16le(out, 0);
    out.insert(out.end(), r + 10, r + 12);
    append_i16le(out, length);
    append_i16le(out, width);
    append_u8(out, r[20]);
    append_u8(out, r[16]);
    append_u16le(out, 9);
    out.insert(out.end(), r + 18, r + 20);
    append_i16le(out, d1);
    append_u16le(out, 0);
    append_i16le(out, d2);
    append_u16le(out, 0);
    append_end_block(out, r[22], load_u16le(r + 26), sum16(half16(neg16(width)), -75),
                     sum16(half16(neg16(length)), d1, 700));
    append_end_block(out, r[24], load_u16le(r + 28), sum16(half16(width), 75), sum16(half16(length), -700, -d2));
}

}  // namespace

void translate_airport(Conversion& c) {
    std::array<std::uint8_t, kAirportRecordSize> record;
    c.package.read(record);
    const std::int16_t runways = load_i16le(record.data() + 16);
    const std::string_view identifier = c_string(std::span<const std::uint8_t>(record.data(), 6));

    if (c.exclusions.airport_exclusions.find(identifier)) {
        c.console.print("Excluding APT: %.*s\n", static_cast<int>(identifier.size()), identifier.data());
        ++c.excluded_airports;
        if (runways > 0) c.package.skip(static_cast<std::uint64_t>(runways) * kRunwayRecordSize);
        return;
    }
    if (runways < 0 || runways > kMaxRunways)
        throw DamagedPackage(format("its runway count %d lies outside 0 to %d", runways, kMaxRunways));

    c.out.open_band_scratch(latitude_key(metre_latitude(load_i32le(record.data() + 6))));

    const auto n = static_cast<std::uint16_t>(runways);
    Bytes out;
    out.reserve(kRunwayOutputSize * n + 24);
    append_u8(out, kAirportOpening);
    out.insert(out.end(), record.begin() + 6, record.begin() + 15);  // latitude, position, airport byte
    append_u16le(out, static_cast<std::uint16_t>(kRunwayOutputSize * n + 24));
    out.insert(out.end(), std::begin(kFixedSequence), std::end(kFixedSequence));
    append_u8(out, kRunwayBlockHead);
    append_u8(out, 0x00);
    append_u16le(out, static_cast<std::uint16_t>(kRunwayOutputSize * n + 6));
    std::array<std::uint8_t, kRunwayRecordSize> runway;
    for (std::uint16_t i = 0; i < n; ++i) {
        c.package.read(runway);
        append_runway(out, runway.data());
    }
    out.insert(out.end(), std::begin(kRunwayBlockEnd), std::end(kRunwayBlockEnd));
    c.out.write_scratch(out);
}

}  // namespace zeb
