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
    using R = RunwayRecord;
    const std::int16_t length = R::kLength.load(r);
    const std::int16_t width = R::kWidth.load(r);
    const std::int16_t d1 = R::kD1.load(r);
    const std::int16_t d2 = R::kD2.load(r);
    auto copy = [&](const auto& field) { out.insert(out.end(), r + field.offset, r + field.end()); };
    append_u8(out, kRunwayOpcode);
    out.insert(out.end(), 3, 0);
    copy(R::kLatitude);
    append_u16le(out, 7);
    copy(R::kLongitude);
    append_u16le(out, 0);
    append_i16le(out, feet_to_metres(R::kFeet.load(r)));
    append_u16le(out, 0);
    copy(R::kField10);
    append_i16le(out, length);
    append_i16le(out, width);
    copy(R::kByte20);
    copy(R::kByte16);
    append_u16le(out, 9);
    copy(R::kField18);
    append_i16le(out, d1);
    append_u16le(out, 0);
    append_i16le(out, d2);
    append_u16le(out, 0);
    append_end_block(out, R::kA1.load(r), R::kE1.load(r), sum16(half16(neg16(width)), -75),
                     sum16(half16(neg16(length)), d1, 700));
    append_end_block(out, R::kA2.load(r), R::kE2.load(r), sum16(half16(width), 75), sum16(half16(length), -700, -d2));
}

}  // namespace

void translate_airport(Conversion& c) {
    using A = AirportRecord;
    std::array<std::uint8_t, A::kSize> record;
    c.package.read(record);
    const std::int16_t runways = A::kRunwayCount.load(record.data());
    const std::string_view identifier = c_string(A::kIdent.in(record));

    if (c.exclusions.airport_exclusions.find(identifier)) {
        c.console.print("Excluding APT: %.*s\n", static_cast<int>(identifier.size()), identifier.data());
        ++c.excluded_airports;
        if (runways > 0) c.package.skip(static_cast<std::uint64_t>(runways) * RunwayRecord::kSize);
        return;
    }
    if (runways < 0 || runways > kMaxRunways)
        throw DamagedPackage(format("its runway count %d lies outside 0 to %d", runways, kMaxRunways));

    c.out.open_band_scratch(latitude_key(metre_latitude(A::kLatitude.load(record.data()))));

    const auto n = static_cast<std::uint16_t>(runways);
    Bytes out;
    out.reserve(kRunwayOutputSize * n + 24);
    append_u8(out, kAirportOpening);
    // The latitude, the longitude and the range, as they stand.
    static_assert(A::kLongitude.offset == A::kLatitude.end() && A::kRange.offset == A::kLongitude.end());
    out.insert(out.end(), record.begin() + A::kLatitude.offset, record.begin() + A::kRange.end());
    append_u16le(out, static_cast<std::uint16_t>(kRunwayOutputSize * n + 24));
    out.insert(out.end(), std::begin(kFixedSequence), std::end(kFixedSequence));
    append_u8(out, kRunwayBlockHead);
    append_u8(out, 0x00);
    append_u16le(out, static_cast<std::uint16_t>(kRunwayOutputSize * n + 6));
    std::array<std::uint8_t, RunwayRecord::kSize> runway;
    for (std::uint16_t i = 0; i < n; ++i) {
        c.package.read(runway);
        append_runway(out, runway.data());
    }
    out.insert(out.end(), std::begin(kRunwayBlockEnd), std::end(kRunwayBlockEnd));
    c.out.write_scratch(out);
}

}  // namespace zeb
