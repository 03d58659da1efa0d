// The beacon file -zeb3: the VOR section (frequency table and one block per
// frequency), the NDB section and the point-record section.
#include <algorithm>

#include "converter/records/bgl_header.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

constexpr const BglHeaderField& kVorsField = header_field(BglHeader::kVorSection);
constexpr const BglHeaderField& kNdbsField = header_field(BglHeader::kNdbSection);
constexpr const BglHeaderField& kPointsField = header_field(BglHeader::kPointSection);

template <std::uint32_t Size>
std::uint32_t read_fixed(Context& c, std::uint32_t p, const char* what,
                         void (*text)(LineText&, const Image&, std::uint32_t)) {
    if (!c.need(p, Size, what)) return 0;
    c.out.record(p, c.image.u8(p), Size, [&](LineText& line) { text(line, c.image, p); });
    return Size;
}

RecordKind vor_kind() {
    return {"VOR", "VORs", [](std::uint8_t b) { return b == BglVor::kLongOpcode || b == BglVor::kShortOpcode; },
            [](Context& c, std::uint32_t p) -> std::uint32_t {
                const bool long_record = c.image.u8(p) == BglVor::kLongOpcode;
                c.out.count(long_record ? "long VOR record" : "short VOR record",
                            long_record ? "long VOR records" : "short VOR records");
                return long_record ? read_fixed<BglVor::kLongSize>(c, p, "a long VOR record", vor_text)
                                   : read_fixed<BglVor::kShortSize>(c, p, "a short VOR record", vor_text);
            },
            vor_key};
}

RecordKind ndb_kind() {
    return {"NDB", "NDBs", [](std::uint8_t b) { return b == BglNdb::kOpcode; },
            [](Context& c, std::uint32_t p) { return read_fixed<BglNdb::kSize>(c, p, "an NDB record", ndb_text); }, ndb_key};
}

RecordKind point_kind() {
    return {"point record", "point records", [](std::uint8_t) { return true; },
            [](Context& c, std::uint32_t p) { return read_fixed<BglPoint::kSize>(c, p, "a point record", point_text); },
            point_key, true, BglPoint::kSize};
}

struct TableEntry {
    std::uint32_t at;
    int channel;
    std::int32_t offset;
    long long target;  // the block it leads to
    bool found = false;
};

std::optional<std::uint32_t> list_vors(Context& c, std::uint32_t start, std::uint32_t section_end) {
    const Image& image = c.image;
    const std::int16_t low = image.i16(BglHeader::kLowChannel);
    const std::int16_t high = image.i16(BglHeader::kHighChannel);
    // One entry for each channel from the low to the high one; none when the
    // low channel lies above the high one.
    const int channels = low <= high ? high - low + 1 : 0;
    std::vector<TableEntry> table;
    std::uint32_t p = start;
    for (int i = 0; i < channels; ++i) {
        const int channel = low + i;
        if (!c.need(p, FrequencyEntry::kSize, "the frequency table")) return std::nullopt;
        if (image.u8(p) != FrequencyEntry::kOpcode) {
            c.out.problem(p, format("byte 0x%02X where the frequency table entry 0x01 of channel %d should start",
                                    image.u8(p), channel));
            return std::nullopt;
        }
        const std::int32_t offset = image.field(p, FrequencyEntry::kOffset);
        table.push_back({p, channel, offset, static_cast<long long>(start) + offset});
        c.out.record(p, FrequencyEntry::kOpcode, FrequencyEntry::kSize, [&](LineText& line) {
            line << "channel " << channel << " (";
            channel_megahertz(line, channel);
            if (offset == 0)
                line << "): no VORs";
            else
                line << "): block at " << offset << " + " << start << " = " << static_cast<long long>(offset) + start;
        });
        p += FrequencyEntry::kSize;
    }
    c.out.count("frequency table entry", "frequency table entries", channels);

    // The entries that lead somewhere, by the block they lead to: the blocks
    // come in rising order, and each takes the entries that lead to it.
    std::vector<TableEntry*> leading;
    for (TableEntry& e : table)
        if (e.offset != 0) leading.push_back(&e);
    std::stable_sort(leading.begin(), leading.end(),
                     [](const TableEntry* a, const TableEntry* b) { return a->target < b->target; });
    auto next = leading.begin();
    int blocks = 0;
    std::optional<std::uint32_t> end;
    // Every block starts with its band index; without one, or where the next
    // section starts already, the section is the single 0x00 of no VOR records.
    if (p >= section_end || !image.has(p, 1) || image.u8(p) != BandRecord::kOpcode) {
        c.out.line("no VOR records");
        if (c.closing_zeros(p, SectionClosing::kEmptyVorSection,
                            [&](LineText& what) { what << "the empty " << kVorsField.name; }))
            end = p + SectionClosing::kEmptyVorSection;
    } else {
        while (p < section_end) {
            const int number = ++blocks;
            while (next != leading.end() && (*next)->target < p) ++next;
            const auto first = next;
            while (next != leading.end() && (*next)->target == p) (*next++)->found = true;
            c.out.line([&](LineText& line) {
                line << "VOR block " << number << " at " << p;
                if (first == next) line << ": no frequency table entry leads here";
                for (auto e = first; e != next; ++e) {
                    line << ", channel " << (*e)->channel << " (";
                    channel_megahertz(line, (*e)->channel);
                    line << ')';
                }
            });
            c.out.count("VOR block", "VOR blocks");
            std::vector<BandEntry> entries;
            const std::uint32_t block = p;
            if (!read_band_index(c, p, start, entries)) return std::nullopt;
            if (entries.empty()) {
                c.out.problem(block, format("VOR block %d has no band index (byte 0x%02X where 0x15 should stand)",
                                            number, image.has(block, 1) ? image.u8(block) : 0));
                return std::nullopt;
            }
            const WalkResult walk = walk_bands(c, {text_of([&](LineText& t) { t << "VOR block " << number; }), start, SectionClosing::kVorBlock}, entries, p, vor_kind());
            if (!walk.end) return std::nullopt;
            p = *walk.end;
        }
        end = p;
    }
    for (const TableEntry& e : table) {
        if (e.offset == 0 || e.found) continue;
        c.out.problem(e.at, format("frequency table, channel %d (%s): its offset %d points at %lld, where no VOR "
                                   "block starts",
                                   e.channel, text_of([&](LineText& t) { channel_megahertz(t, e.channel); }).c_str(),
                                   e.offset, e.target));
    }
    return end;
}

std::optional<std::uint32_t> list_ndbs(Context& c, std::uint32_t start, std::uint32_t next) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    return walk_bands(c, {std::string("the ") + kNdbsField.name, start, SectionClosing::kNdbs, next}, entries, p, ndb_kind())
        .end;
}

// Point records may have any type byte, 0x00 included: the band index's
// offsets and the end of the file tell their terminators and closing bytes
// from records.
std::optional<std::uint32_t> list_points(Context& c, std::uint32_t start) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    return walk_bands(c, {std::string("the ") + kPointsField.name, start, SectionClosing::kPoints, c.image.size()}, entries,
                      p, point_kind())
        .end;
}

}  // namespace

void list_zeb3_sections(Context& c) {
    const Image& image = c.image;
    const std::uint32_t size = image.size();
    const std::uint32_t vors = image.u32(kVorsField.offset);
    const std::uint32_t ndbs = image.u32(kNdbsField.offset);
    const std::uint32_t points = image.u32(kPointsField.offset);
    const std::uint32_t after_vors = ndbs ? ndbs : points ? points : size;
    const std::string after_vors_name = ndbs ? kNdbsField.name : points ? kPointsField.name : "";

    std::optional<std::uint32_t> end;
    if (begin_first_section(c, kVorsField, vors)) end = list_vors(c, vors, after_vors);
    check_section_end(c, kVorsField.name, end, after_vors, after_vors_name);
    if (ndbs) {
        const std::uint32_t after = points ? points : size;
        end = std::nullopt;
        if (begin_section(c, kNdbsField, ndbs)) end = list_ndbs(c, ndbs, after);
        check_section_end(c, kNdbsField.name, end, after, points ? kPointsField.name : "");
    }
    if (points && begin_section(c, kPointsField, points))
        check_section_end(c, kPointsField.name, list_points(c, points), size, "");
}

}  // namespace zeb::bgl
