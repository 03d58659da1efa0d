/*
 * Turns one airport record of the package, with the runway records that follow it, into one run of
 * output bytes in the scratch output. An excluded airport is announced, counted and skipped
 * together with its runways. Any other has its runway count checked, its latitude band opened and
 * its pieces laid end to end in a local buffer, which is written once at the end. The package is
 * read strictly forward, so each path that returns must have consumed exactly the record and its
 * runways.
 */
#include <algorithm>
#include <array>
#include <iterator>

#include "converter/records/units.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "converter/records/bgl_records.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

// The end blocks compute in 16 bits throughout, negation included.
std::int16_t neg16(std::int16_t x) { return static_cast<std::int16_t>(-static_cast<int>(x)); }
// Division drops the fraction toward zero, so 75 gives 37 and -75 gives -37, keeping both sides of
// a runway symmetric; a right shift would give -38.
std::int16_t half16(std::int16_t x) { return static_cast<std::int16_t>(x / 2); }
std::int16_t sum16(int a, int b, int c = 0) { return static_cast<std::int16_t>(a + b + c); }

using Out = BglRunway;

// The flag is decided on all 16 bits of e, before it is narrowed to the byte that is stored.
void store_end_block(std::uint8_t* out, const Out::End& end, std::uint8_t a, std::uint16_t e, std::int16_t across,
                     std::int16_t along) {
    end.a.store(out, a);
    end.e.store(out, static_cast<std::uint8_t>(e));
    end.flag.store(out, e != 0 ? Out::kEndFlag : 0);
    end.across.store(out, across);
    end.along.store(out, along);
}

// The airport's output is built in place, piece after piece, in a buffer
// that holds the largest airport.
class Pieces {
public:
    // The buffer stays the caller's, and put checks no bounds: the caller must have room for every
    // piece.
    explicit Pieces(std::uint8_t* at) : at_(at) {}
    template <typename Bytes_>
    void put(const Bytes_& bytes) {
        at_ = std::copy(std::begin(bytes), std::end(bytes), at_);
    }

private:
    std::uint8_t* at_;
};

void put_runway(Pieces& out, const std::uint8_t* r) {
    using R = RunwayRecord;
    const std::int16_t length = R::kLength.load(r);
    const std::int16_t width = R::kWidth.load(r);
    const std::int16_t d1 = R::kD1.load(r);
    const std::int16_t d2 = R::kD2.load(r);
    // The opcode takes the first byte and the rest start at zero, so bytes that no store reaches
    // go out as zero.
    std::array<std::uint8_t, Out::kSize> runway{Out::kOpcode};
    for (const FixedValue& f : Out::kFixed) f.store(runway.data());
    std::uint8_t* w = runway.data();
    Out::kLatitude.store(w, R::kLatitude.load(r));
    Out::kLongitude.store(w, R::kLongitude.load(r));
    Out::kAltitude.store(w, feet_to_metres(R::kFeet.load(r)));
    Out::kField10.store(w, R::kField10.load(r));
    Out::kLength.store(w, length);
    Out::kWidth.store(w, width);
    Out::kByte20.store(w, R::kByte20.load(r));
    Out::kByte16.store(w, R::kByte16.load(r));
    Out::kField18.store(w, R::kField18.load(r));
    Out::kD1.store(w, d1);
    Out::kD2.store(w, d2);
    // The two ends mirror each other about the runway's centre. With width 100, length 3000 and d1
    // 200, this one lies at -50 less the across margin and at -1300 plus the along margin.
    store_end_block(w, Out::kEnd1, R::kA1.load(r), R::kE1.load(r), sum16(half16(neg16(width)), -Out::kAcrossMargin),
                    sum16(half16(neg16(length)), d1, Out::kAlongMargin));
    store_end_block(w, Out::kEnd2, R::kA2.load(r), R::kE2.load(r), sum16(half16(width), Out::kAcrossMargin),
                    sum16(half16(length), -Out::kAlongMargin, -d2));
    out.put(runway);
}

}  // namespace

void translate_airport(Conversion& c) {
    using A = AirportRecord;
    std::array<std::uint8_t, A::kSize> record;
    c.package.read(record);
    const std::int16_t runways = A::kRunwayCount.load(record.data());
    const std::string_view identifier = c_string(A::kIdent.in(record));

    // This comes before the count check, so an excluded airport is never refused for its count.
    if (c.exclusions.airport_exclusions.find(identifier)) {
        c.console.print("Excluding APT: %.*s\n", static_cast<int>(identifier.size()), identifier.data());
        ++c.airports.excluded;
        // A negative count must not reach the cast, where it would become a huge unsigned skip.
        if (runways > 0) c.package.skip(static_cast<std::uint64_t>(runways) * RunwayRecord::kSize);
        return;
    }
    if (runways < 0 || runways > kMaxRunways)
        throw DamagedPackage(format("its runway count %d lies outside 0 to %d", runways, kMaxRunways));

    // The converted latitude only picks the band; the opening below stores the record's own value.
    c.out.open_band_scratch(latitude_key(metre_latitude(A::kLatitude.load(record.data()))));

    const auto n = static_cast<std::uint16_t>(runways);
    // The airport's whole output, from its opening through its block end.
    const auto block_length = static_cast<std::uint16_t>(RunwayBlockHead::kSize + Out::kSize * n + RunwayBlockEnd::kSize);
    const auto length = static_cast<std::uint16_t>(AirportOpening::kSize + AirportFixedSequence::kSize + block_length);
    // Proves at the largest accepted count that neither 16-bit length can wrap and that the buffer
    // suffices.
    static_assert(AirportOpening::kSize + AirportFixedSequence::kSize + RunwayBlockHead::kSize +
                      Out::kSize * kMaxRunways + RunwayBlockEnd::kSize <= 0xFFFF);
    // Left uninitialised, so the pieces put must add up to exactly the length written at the end.
    std::array<std::uint8_t, 0xFFFF> bytes;
    Pieces out(bytes.data());
    std::array<std::uint8_t, AirportOpening::kSize> opening{AirportOpening::kOpcode};
    AirportOpening::kLatitude.store(opening.data(), A::kLatitude.load(record.data()));
    AirportOpening::kLongitude.store(opening.data(), A::kLongitude.load(record.data()));
    AirportOpening::kRange.store(opening.data(), A::kRange.load(record.data()));
    AirportOpening::kLength.store(opening.data(), length);
    out.put(opening);
    out.put(AirportFixedSequence::kBytes);
    std::array<std::uint8_t, RunwayBlockHead::kSize> head{RunwayBlockHead::kOpcode};
    RunwayBlockHead::kLength.store(head.data(), block_length);
    out.put(head);
    std::array<std::uint8_t, RunwayRecord::kSize> runway;
    for (std::uint16_t i = 0; i < n; ++i) {
        c.package.read(runway);
        put_runway(out, runway.data());
    }
    out.put(RunwayBlockEnd::kBytes);
    c.out.write_scratch(std::span<const std::uint8_t>(bytes.data(), length));
}

}  // namespace zeb
