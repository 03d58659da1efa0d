#include "tools/bgldump/walk.hpp"

#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"

namespace zeb::bgl {

bool Context::need(std::uint32_t p, std::uint32_t n, const std::string& what) {
    if (image.has(p, n)) return true;
    out.problem(p, format("the file ends inside %s, %llu of its %u bytes present", what.c_str(),
                          static_cast<unsigned long long>(p < image.size() ? image.size() - p : 0), n));
    ended_early = true;
    return false;
}

bool Context::closing_zeros(std::uint32_t p, std::uint32_t n, const std::string& what) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!image.has(p + i, 1)) {
            out.problem(p + i, format("the file ends before the %u bytes 0x00 that close %s", n, what.c_str()));
            ended_early = true;
            return false;
        }
        if (image.u8(p + i) != 0) {
            out.problem(p + i, format("byte 0x%02X where the %u bytes 0x00 that close %s should stand", image.u8(p + i),
                                      n, what.c_str()));
            return false;
        }
    }
    out.record(p, 0, n, "end of " + what);
    return true;
}

bool read_band_index(Context& c, std::uint32_t& p, std::uint32_t base, std::vector<BandEntry>& entries) {
    if (!c.image.has(p, 1) || c.image.u8(p) != kBandRecord) return true;
    while (c.image.has(p, 1) && c.image.u8(p) == kBandRecord) {
        if (!c.need(p, kBandRecordSize, "a band index record")) return false;
        entries.push_back({p, c.image.u16(p + 1), c.image.u16(p + 3), c.image.i32(p + 5)});
        c.out.record(p, kBandRecord, kBandRecordSize, band_text(c.image, p, static_cast<int>(entries.size()), base));
        p += kBandRecordSize;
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

WalkResult walk_bands(Context& c, const BandedSection& section, const std::vector<BandEntry>& entries, std::uint32_t p,
                      const RecordKind& kind) {
    WalkResult result;
    std::vector<std::vector<std::uint32_t>> bands;
    if (!entries.empty()) {
        bands.emplace_back();
        for (;;) {
            if (!c.image.has(p, 1)) {
                c.out.problem(p, format("the file ends where a record of %s should start", section.name.c_str()));
                c.ended_early = true;
                return result;
            }
            const std::uint8_t opcode = c.image.u8(p);
            if (!kind.is_opcode(opcode)) {
                c.out.problem(p, format("byte 0x%02X where a record of %s should start", opcode, section.name.c_str()));
                return result;
            }
            c.out.count(kind.name, kind.plural);
            const std::uint32_t size = kind.read(c, p);
            if (size == 0) return result;
            bands.back().push_back(p);
            p += size;
            if (!c.image.has(p, 1)) break;  // the closing bytes are missing
            if (kind.is_opcode(c.image.u8(p))) continue;
            if (c.image.u8(p) == 0 && c.image.has(p + 1, 1) && kind.is_opcode(c.image.u8(p + 1))) {
                c.out.record(p, 0, 1, "band terminator");
                ++p;
                bands.emplace_back();
                continue;
            }
            break;
        }
    }
    result.bands = bands.size();
    check_bands(c, section, entries, bands, kind);
    if (!c.closing_zeros(p, section.closing, section.name)) return result;
    result.end = p + section.closing;
    return result;
}

void check_bands(Context& c, const BandedSection& section, const std::vector<BandEntry>& entries,
                 const std::vector<std::vector<std::uint32_t>>& bands, const RecordKind& kind) {
    if (entries.size() != bands.size() && !entries.empty())
        c.out.problem(entries.front().at, format("the band index of %s lists %zu bands, but its records form %zu",
                                                 section.name.c_str(), entries.size(), bands.size()));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const BandEntry& e = entries[k];
        const int band = static_cast<int>(k + 1);
        if (e.lo % 400 != 0 || e.hi != static_cast<std::uint16_t>(e.lo + 399))
            c.out.problem(e.at, format("band %d of %s: keys %u to %u are not a band of 400 keys from a multiple "
                                       "of 400",
                                       band, section.name.c_str(), e.lo, e.hi));
        if (k >= bands.size() || bands[k].empty()) continue;
        const long long target = static_cast<long long>(section.base) + e.offset;
        if (target != bands[k].front())
            c.out.problem(e.at, format("band %d of %s: its offset %d points at %lld, but the band's first "
                                       "record starts at %u",
                                       band, section.name.c_str(), e.offset, target, bands[k].front()));
        for (std::uint32_t record : bands[k]) {
            const std::uint16_t key = kind.key(c.image, record);
            if (key - key % 400 != e.lo) {
                c.out.problem(record, format("the latitude key %u of this %s lies outside its band %d (keys %u to %u)",
                                             key, kind.name.c_str(), band, e.lo, e.hi));
                break;
            }
        }
    }
}

}  // namespace zeb::bgl
