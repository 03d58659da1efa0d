/*
 * Walks a band index and the records it points to, checking the stored offsets against where
 * records really start. read_band_index gathers the entries and leaves the position just behind
 * the index; walk_bands then goes through the records from a given position, deciding after each
 * one whether another record, a band terminator or the closing zeros follow. BandCheck keeps count
 * of the bands met and compares them with the entries. A false result or an unset end means that
 * the walk stopped at a problem already reported.
 */
#include "tools/bgldump/walk.hpp"

#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"

namespace zeb::bgl {

// Gives false every time, so that a caller can return its result directly. With a file of 100
// bytes, a 32-byte record at 90 is reported with 10 bytes present; a position past the end counts
// as 0 present instead of wrapping below zero.
bool Context::report_short(std::uint32_t p, std::uint32_t n, TextRef what) {
    out.problem(p, format("the file ends inside %s, %llu of its %u bytes present", what.text().c_str(),
                          static_cast<unsigned long long>(p < image.size() ? image.size() - p : 0), n));
    ended_early = true;
    return false;
}

// Goes byte by byte, so that a wrong byte ahead of a cut is reported as a wrong byte, and a file
// that ends among the zeros as a short one. Only the latter sets ended_early.
bool Context::closing_zeros(std::uint32_t p, std::uint32_t n, TextRef what) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!image.has(p + i, 1)) {
            out.problem(p + i, format("the file ends before the %u bytes 0x00 that close %s", n, what.text().c_str()));
            ended_early = true;
            return false;
        }
        if (image.u8(p + i) != 0) {
            out.problem(p + i, format("byte 0x%02X where the %u bytes 0x00 that close %s should stand", image.u8(p + i),
                                      n, what.text().c_str()));
            return false;
        }
    }
    out.record(p, 0, n, [&](LineText& line) {
        line << "end of ";
        what(line);
    });
    return true;
}

// Appends to entries and moves p along with each record read, so after a false result p stands
// where reading stopped. When no band record stands at p the index is absent: the result is true,
// p stays, and no closing 0x00 is expected.
bool read_band_index(Context& c, std::uint32_t& p, std::uint32_t base, std::vector<BandEntry>& entries) {
    if (!c.image.has(p, 1) || c.image.u8(p) != BandRecord::kOpcode) return true;
    while (c.image.has(p, 1) && c.image.u8(p) == BandRecord::kOpcode) {
        if (!c.need(p, BandRecord::kSize, "a band index record")) return false;
        // Tested before the entry is added, so a damaged file cannot make the list grow past
        // kMostRecords.
        if (entries.size() == kMostRecords) {
            c.out.problem(p, format("a band index of more than %zu bands, more than a package's records open",
                                    kMostRecords));
            return false;
        }
        // The entry goes in before its line is written, because the line takes the new size as the
        // band's number, counted from 1.
        entries.push_back({p, c.image.field(p, BandRecord::kLo), c.image.field(p, BandRecord::kHi),
                           c.image.field(p, BandRecord::kOffset)});
        c.out.record(p, BandRecord::kOpcode, BandRecord::kSize,
                     [&](LineText& line) { band_text(line, c.image, p, static_cast<int>(entries.size()), base); });
        p += BandRecord::kSize;
    }
    if (!c.need(p, 1, "the band index's closing 0x00")) return false;
    if (c.image.u8(p) != 0) {
        c.out.problem(p, format("byte 0x%02X where the band index's closing 0x00 should stand", c.image.u8(p)));
        return false;
    }
    c.out.record(p, 0, 1, "end of the band index");
    ++p;
    c.out.count("band", "bands", static_cast<long>(entries.size()));
    return true;
}

namespace {

// The checks of one band as its records are met.
class BandCheck {
public:
    BandCheck(Context& c, const BandedSection& section, const std::vector<BandEntry>& entries, const RecordKind& kind)
        : c_(c), section_(section), entries_(entries), kind_(kind) {}

    // The band that starts with the record at p.
    void open(std::uint32_t p) {
        // Counted even when the index has no entry left for this band, so that close can report
        // the true number.
        ++bands_;
        key_checked_ = false;
        if (bands_ > entries_.size()) return;
        const BandEntry& e = entries_[bands_ - 1];
        // The upper key is compared modulo 65536, since keys have 16 bits: the band from 65200
        // ends at 65599, which is stored as 63.
        if (e.lo % 400 != 0 || e.hi != static_cast<std::uint16_t>(e.lo + 399))
            c_.out.problem(e.at, format("band %zu of %s: keys %u to %u are not a band of 400 keys from a multiple "
                                        "of 400",
                                        bands_, section_.name.c_str(), e.lo, e.hi));
        const long long target = start_of(bands_ - 1);
        if (target != p)
            c_.out.problem(e.at, format("band %zu of %s: its offset %d points at %lld, but the band's first "
                                        "record starts at %u",
                                        bands_, section_.name.c_str(), e.offset, target, p));
    }

    // The first record of each band whose key lies outside it is reported.
    void record(std::uint32_t p) {
        // The flag is set only after a mismatch, so every record is tested until one fails and a
        // band yields at most one such problem.
        if (key_checked_ || bands_ > entries_.size()) return;
        const BandEntry& e = entries_[bands_ - 1];
        const std::uint16_t key = kind_.key(c_.image, p);
        // Rounds the key down to its band's lowest key: 1234 gives 1234 - 34 = 1200.
        if (key - key % 400 != e.lo) {
            c_.out.problem(p, format("the latitude key %u of this %s lies outside its band %zu (keys %u to %u)", key,
                                     kind_.name.c_str(), bands_, e.lo, e.hi));
            key_checked_ = true;
        }
    }

    void close() {
        // Reads the first entry, so the index must not be empty; walk_bands calls this only when
        // it has entries.
        if (bands_ != entries_.size())
            c_.out.problem(entries_.front().at, format("the band index of %s lists %zu bands, but its records form %zu",
                                                       section_.name.c_str(), entries_.size(), bands_));
    }

    // Where the stored offset of band k (from 0) puts its first record.
    long long start_of(std::size_t k) const { return static_cast<long long>(section_.base) + entries_[k].offset; }
    std::size_t bands() const { return bands_; }

private:
    Context& c_;
    const BandedSection& section_;
    const std::vector<BandEntry>& entries_;
    const RecordKind& kind_;
    std::size_t bands_ = 0;
    bool key_checked_ = false;
};

enum class Next { record, terminator, closing, overrun };

// What the byte at p, just after a record, begins. Records that may start
// with 0x00 leave the stored offsets and the section's end to decide.
Next after_record(Context& c, const BandedSection& section, const BandCheck& bands, std::size_t entries,
                  const RecordKind& kind, std::uint32_t p) {
    // The caller must have made sure that the byte at p exists.
    const std::uint8_t b = c.image.u8(p);
    if (!kind.zero_starts_records) {
        if (kind.is_opcode(b)) return Next::record;
        // A zero is a terminator only if an opcode follows it. Any other byte counts as closing,
        // and closing_zeros then reports it if it is not zero.
        if (b == 0 && c.image.has(p + 1, 1) && kind.is_opcode(c.image.u8(p + 1))) return Next::terminator;
        return Next::closing;
    }
    const bool more_bands = bands.bands() < entries;
    // With the next band stored as starting at 100, a zero at 99 is its terminator.
    if (more_bands && b == 0 && bands.start_of(bands.bands()) == static_cast<long long>(p) + 1) return Next::terminator;
    if (b == 0 && section.end && static_cast<std::uint64_t>(p) + section.closing == *section.end) return Next::closing;
    // A record here and the next band's terminator must fit before its start.
    if (more_bands && static_cast<long long>(p) + kind.size + 1 > bands.start_of(bands.bands())) return Next::overrun;
    return Next::record;
}

}  // namespace

// The result's end is set only once the closing zeros have been found; each earlier return leaves
// it as it was. With no entries, just those zeros are expected at p.
WalkResult walk_bands(Context& c, const BandedSection& section, const std::vector<BandEntry>& entries, std::uint32_t p,
                      const RecordKind& kind) {
    WalkResult result;
    BandCheck bands(c, section, entries, kind);
    if (!entries.empty()) {
        bands.open(p);
        for (;;) {
            if (!c.image.has(p, 1)) {
                c.out.problem(p, format("the file ends where a record of %s should start", section.name.c_str()));
                c.ended_early = true;
                return result;
            }
            const std::uint8_t opcode = c.image.u8(p);
            if (!kind.zero_starts_records && !kind.is_opcode(opcode)) {
                c.out.problem(p, format("byte 0x%02X where a record of %s should start", opcode, section.name.c_str()));
                return result;
            }
            // Counted before it is read, so a record that turns out broken or cut short is still
            // in the section's count.
            c.out.count(kind.name, kind.plural);
            const std::uint32_t size = kind.read(c, p);
            // A size of 0 is the reader's sign to stop; going on would also leave p in place for
            // ever.
            if (size == 0) return result;
            bands.record(p);
            p += size;
            if (!c.image.has(p, 1)) break;  // the closing bytes are missing
            const Next next = after_record(c, section, bands, entries.size(), kind, p);
            if (next == Next::record) continue;
            if (next == Next::terminator) {
                c.out.record(p, 0, 1, "band terminator");
                ++p;
                bands.open(p);
                continue;
            }
            // For 20-byte records, one at 100 and its terminator need the next band to start at
            // 121 or later; a stored start of 120 ends the walk here.
            if (next == Next::overrun) {
                const std::size_t k = bands.bands();
                c.out.problem(entries[k].at, format("band %zu of %s: its offset %d points at %lld, which does not "
                                                    "follow whole records of band %zu and a band terminator",
                                                    k + 1, section.name.c_str(), entries[k].offset, bands.start_of(k),
                                                    k));
                return result;
            }
            break;
        }
        bands.close();
    }
    if (!c.closing_zeros(p, section.closing, section.name)) return result;
    result.end = p + section.closing;
    return result;
}

}  // namespace zeb::bgl
