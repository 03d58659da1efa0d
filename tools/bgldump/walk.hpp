// Walking the sections of a BGL file: the band index in front of banded
// records, the records with their band terminators, and the checks that
// every stored offset lands where the record it names starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/bgldump/bgl_image.hpp"
#include "tools/bgldump/listing.hpp"

namespace zeb::bgl {

struct Context {
    const Image& image;
    Listing& out;
    // Set once a walk met the end of the file: later sections that lie
    // beyond it are not reported again.
    bool ended_early = false;

    // False, with a problem reported at `at`, when n bytes at p do not fit.
    bool need(std::uint32_t p, std::uint32_t n, TextRef what) {
        return image.has(p, n) || report_short(p, n, what);
    }
    // Checks that n bytes 0x00 stand at p and lists them.
    bool closing_zeros(std::uint32_t p, std::uint32_t n, TextRef what);

private:
    bool report_short(std::uint32_t p, std::uint32_t n, TextRef what);
};

// A package's sections count their records in signed 16 bits, so no section
// the converter writes holds more records, bands or areas than this; an index
// that lists more is reported, and what bgldump keeps of a file stays bounded.
inline constexpr std::size_t kMostRecords = 32767;

struct BandEntry {
    std::uint32_t at;  // where its 0x15 record stands
    std::uint16_t lo, hi;
    std::int32_t offset;
};

// Reads the band index at p, if the byte there is 0x15, and its closing
// 0x00; p moves past it. False when the file ends inside it.
bool read_band_index(Context& c, std::uint32_t& p, std::uint32_t base, std::vector<BandEntry>& entries);

// The records of one banded section.
struct RecordKind {
    std::string name;  // "airport", "NDB record", ...
    std::string plural;
    std::function<bool(std::uint8_t)> is_opcode;
    // Lists the record at p and returns its size; 0 when it is incomplete
    // (a problem has been reported).
    std::function<std::uint32_t(Context&, std::uint32_t)> read;
    std::function<std::uint16_t(const Image&, std::uint32_t)> key;
    // Whether a record may start with 0x00 (point records take any type
    // byte): then a 0x00 after a record is a band terminator only where the
    // next band's stored offset says so, and the closing bytes only where
    // the section ends.
    bool zero_starts_records = false;
    std::uint32_t size = 0;  // of every record, when they all have one size
};

struct BandedSection {
    std::string name;       // "airport section", "VOR block 2", ...
    std::uint32_t base;     // what the band offsets count from
    std::uint32_t closing;  // 0x00 bytes that end it
    // Where the next section starts (or the file ends), when the header says.
    std::optional<std::uint32_t> end = std::nullopt;
};

struct WalkResult {
    std::optional<std::uint32_t> end;  // just after the closing bytes
};

// Walks the records from p, just after the band index, to the section's
// closing bytes, and checks the band index against them as it goes: every
// offset must land on its band's first record, and every record's key must
// fall into its band.
WalkResult walk_bands(Context& c, const BandedSection& section, const std::vector<BandEntry>& entries, std::uint32_t p,
                      const RecordKind& kind);

}  // namespace zeb::bgl
