// The beacon file -zeb3: the VOR section (frequency table and one block per
// frequency), the NDB section and the point-record section.
#include <map>
#include <set>

#include "converter/output/bgl_header.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

template <std::uint32_t Size>
std::uint32_t read_fixed(Context& c, std::uint32_t p, const char* what,
                         std::string (*text)(const Image&, std::uint32_t)) {
    if (!c.need(p, Size, what)) return 0;
    c.out.record(p, c.image.u8(p), Size, text(c.image, p));
    return Size;
}

RecordKind vor_kind() {
    return {"VOR", "VORs", [](std::uint8_t b) { return b == kLongVor || b == kShortVor; },
            [](Context& c, std::uint32_t p) -> std::uint32_t {
                const bool long_record = c.image.u8(p) == kLongVor;
                c.out.count(long_record ? "long VOR record" : "short VOR record",
                            long_record ? "long VOR records" : "short VOR records");
                return long_record ? read_fixed<kLongVorSize>(c, p, "a long VOR record", vor_text)
                                   : read_fixed<kShortVorSize>(c, p, "a short VOR record", vor_text);
            },
            vor_key};
}

RecordKind ndb_kind() {
    return {"NDB", "NDBs", [](std::uint8_t b) { return b == kNdb; },
            [](Context& c, std::uint32_t p) { return read_fixed<kNdbSize>(c, p, "an NDB record", ndb_text); }, ndb_key};
}

RecordKind point_kind() {
    return {"point record", "point records", [](std::uint8_t b) { return b != 0; },
            [](Context& c, std::uint32_t p) { return read_fixed<kPointSize>(c, p, "a point record", point_text); },
            point_key};
}

struct TableEntry {
    std::uint32_t at;
    int channel;
    std::int32_t offset;
};

std::optional<std::uint32_t> list_vors(Context& c, std::uint32_t start, std::uint32_t section_end) {
    const Image& image = c.image;
    const std::int16_t low = image.i16(BglHeader::kLowChannel);
    const std::int16_t high = image.i16(BglHeader::kHighChannel);
    const std::uint16_t channels = static_cast<std::uint16_t>(high - low + 1);
    std::vector<TableEntry> table;
    std::map<std::uint32_t, std::vector<int>> channels_at;
    std::uint32_t p = start;
    for (std::uint16_t i = 0; i < channels; ++i) {
        const int channel = low + i;
        if (!c.need(p, kFrequencyEntrySize, "the frequency table")) return std::nullopt;
        if (image.u8(p) != kFrequencyEntry) {
            c.out.problem(p, format("byte 0x%02X where the frequency table entry 0x01 of channel %d should start",
                                    image.u8(p), channel));
            return std::nullopt;
        }
        const std::int32_t offset = image.i32(p + 1);
        table.push_back({p, channel, offset});
        if (offset != 0) channels_at[start + static_cast<std::uint32_t>(offset)].push_back(channel);
        c.out.record(p, kFrequencyEntry, kFrequencyEntrySize,
                     offset == 0 ? format("channel %d (%s): no VORs", channel, channel_megahertz(channel).c_str())
                                 : format("channel %d (%s): block at %d + %u = %lld", channel,
                                          channel_megahertz(channel).c_str(), offset, start,
                                          static_cast<long long>(offset) + start));
        p += kFrequencyEntrySize;
    }
    c.out.count("frequency table entry", "frequency table entries", channels);

    std::set<std::uint32_t> blocks;
    std::optional<std::uint32_t> end;
    if (image.has(p, 1) && image.u8(p) == 0 && p + 1 == section_end) {
        c.out.line("no VOR records");
        if (c.closing_zeros(p, 1, "the empty VOR section")) end = p + 1;
    } else {
        while (p < section_end) {
            const int number = static_cast<int>(blocks.size() + 1);
            blocks.insert(p);
            std::string heading = format("VOR block %d at %u", number, p);
            const auto mapped = channels_at.find(p);
            if (mapped == channels_at.end()) {
                heading += ": no frequency table entry leads here";
            } else {
                for (int channel : mapped->second)
                    heading += format(", channel %d (%s)", channel, channel_megahertz(channel).c_str());
            }
            c.out.line(heading);
            c.out.count("VOR block", "VOR blocks");
            std::vector<BandEntry> entries;
            const std::uint32_t block = p;
            if (!read_band_index(c, p, start, entries)) return std::nullopt;
            if (entries.empty()) {
                c.out.problem(block, format("VOR block %d has no band index (byte 0x%02X where 0x15 should stand)",
                                            number, image.has(block, 1) ? image.u8(block) : 0));
                return std::nullopt;
            }
            const WalkResult walk = walk_bands(c, {format("VOR block %d", number), start, 1}, entries, p, vor_kind());
            if (!walk.end) return std::nullopt;
            p = *walk.end;
        }
        end = p;
    }
    for (const TableEntry& e : table) {
        if (e.offset == 0) continue;
        const long long target = static_cast<long long>(start) + e.offset;
        if (target < 0 || !blocks.count(static_cast<std::uint32_t>(target)))
            c.out.problem(e.at, format("frequency table, channel %d (%s): its offset %d points at %lld, where no VOR "
                                       "block starts",
                                       e.channel, channel_megahertz(e.channel).c_str(), e.offset, target));
    }
    return end;
}

std::optional<std::uint32_t> list_ndbs(Context& c, std::uint32_t start) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    return walk_bands(c, {"the NDB section", start, 2}, entries, p, ndb_kind()).end;
}

// Point records may have any type byte, 0x00 included, so a 0x00 where a
// record could start is not always a band terminator. The records are read
// as NDBs are when that gives the bands the index lists; otherwise they are
// laid out by the index's offsets, which must then fall on whole records.
std::optional<std::uint32_t> list_points(Context& c, std::uint32_t start) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    const BandedSection section{"the point-record section", start, 2};
    const RecordKind kind = point_kind();
    {
        Listing trial(false);
        Context quiet{c.image, trial};
        const WalkResult walk = walk_bands(quiet, section, entries, p, kind);
        if (walk.end == c.image.size() && walk.bands == entries.size())
            return walk_bands(c, section, entries, p, kind).end;
    }
    const Image& image = c.image;
    const std::uint32_t end = image.size();
    if (entries.empty()) {
        if (!c.closing_zeros(p, 2, "the point-record section")) return std::nullopt;
        return p + 2;
    }
    // Band 1 starts right after the index; each later band one byte (its
    // terminator) after whole records of the band before it; the last band's
    // records end at the section's two closing bytes.
    std::vector<std::vector<std::uint32_t>> bands;
    std::vector<long long> starts;
    for (const BandEntry& e : entries) starts.push_back(static_cast<long long>(start) + e.offset);
    if (starts[0] != p) {
        c.out.problem(entries[0].at, format("band 1 of the point-record section: its offset %d points at %lld, but "
                                            "the band's first record starts at %u",
                                            entries[0].offset, starts[0], p));
        return std::nullopt;
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const bool last = k + 1 == starts.size();
        const long long to = last ? static_cast<long long>(end) - 2 : starts[k + 1] - 1;
        const bool whole = to > starts[k] && (to - starts[k]) % kPointSize == 0 &&
                           to <= static_cast<long long>(end) - 2 &&
                           (last || image.u8(static_cast<std::uint32_t>(to)) == 0);
        if (!whole) {
            if (last)
                c.out.problem(static_cast<std::uint32_t>(starts[k]),
                              format("the records of band %zu of the point-record section do not end in whole "
                                     "records and the section's two closing 0x00 bytes at the end of the file",
                                     k + 1));
            else
                c.out.problem(entries[k + 1].at,
                              format("band %zu of the point-record section: its offset %d points at %lld, which does "
                                     "not follow whole records of band %zu and a band terminator",
                                     k + 2, entries[k + 1].offset, starts[k + 1], k + 1));
            return std::nullopt;
        }
        bands.emplace_back();
        for (long long q = starts[k]; q < to; q += kPointSize) {
            read_fixed<kPointSize>(c, static_cast<std::uint32_t>(q), "a point record", point_text);
            bands.back().push_back(static_cast<std::uint32_t>(q));
            c.out.count(kind.name, kind.plural);
        }
        if (!last) c.out.record(static_cast<std::uint32_t>(to), 0, 1, "band terminator");
    }
    check_bands(c, section, entries, bands, kind);
    if (!c.closing_zeros(end - 2, 2, "the point-record section")) return std::nullopt;
    return end;
}

}  // namespace

void list_zeb3_sections(Context& c) {
    const Image& image = c.image;
    const std::uint32_t size = image.size();
    const std::uint32_t vors = image.u32(BglHeader::kVorSection);
    const std::uint32_t ndbs = image.u32(BglHeader::kNdbSection);
    const std::uint32_t points = image.u32(BglHeader::kPointSection);
    const std::uint32_t after_vors = ndbs ? ndbs : points ? points : size;
    const std::string after_vors_name = ndbs ? "NDB section" : points ? "point-record section" : "";

    std::optional<std::uint32_t> end;
    if (begin_section(c, "VOR section", BglHeader::kVorSection, vors)) end = list_vors(c, vors, after_vors);
    check_section_end(c, "VOR section", end, after_vors, after_vors_name);
    if (ndbs) {
        const std::uint32_t after = points ? points : size;
        end = std::nullopt;
        if (begin_section(c, "NDB section", BglHeader::kNdbSection, ndbs)) end = list_ndbs(c, ndbs);
        check_section_end(c, "NDB section", end, after, points ? "point-record section" : "");
    }
    if (points && begin_section(c, "point-record section", BglHeader::kPointSection, points))
        check_section_end(c, "point-record section", list_points(c, points), size, "");
}

}  // namespace zeb::bgl
