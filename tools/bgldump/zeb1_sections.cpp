// The -zeb1 file: the airport section, then the scenery objects' grid.
#include "converter/records/bgl_header.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

constexpr const BglHeaderField& kAirportsField = header_field(BglHeader::kAirportSection);
constexpr const BglHeaderField& kObjectsField = header_field(BglHeader::kObjectSection);

// One airport: its opening, the fixed sequence, the runway block.
std::uint32_t read_airport(Context& c, std::uint32_t p) {
    const Image& image = c.image;
    if (!c.need(p, AirportOpening::kSize, "the airport opening")) return 0;
    c.out.record(p, AirportOpening::kOpcode, AirportOpening::kSize,
                 [&](LineText& line) { airport_opening_text(line, image, p); });
    const std::uint16_t length = image.field(p, AirportOpening::kLength);
    std::uint32_t q = p + AirportOpening::kSize;
    if (!c.need(q, AirportFixedSequence::kSize, "the fixed sequence after an airport opening")) return 0;
    for (std::uint32_t i = 0; i < AirportFixedSequence::kSize; ++i) {
        if (image.u8(q + i) != AirportFixedSequence::kBytes[i]) {
            c.out.problem(q, "the bytes after the airport opening are not the fixed sequence 74 00 0A 00 18 00");
            return 0;
        }
    }
    c.out.record(q, AirportFixedSequence::kOpcode, AirportFixedSequence::kSize, "fixed sequence");
    q += AirportFixedSequence::kSize;
    if (!c.need(q, RunwayBlockHead::kSize, "the runway block head")) return 0;
    if (image.u8(q) != RunwayBlockHead::kOpcode || image.u8(q + 1) != RunwayBlockHead::kByte1.value) {
        c.out.problem(q, format("byte 0x%02X where the runway block head 0x0D 0x00 should start", image.u8(q)));
        return 0;
    }
    const std::uint32_t block = q;
    const std::uint16_t block_length = image.field(q, RunwayBlockHead::kLength);
    c.out.record(q, RunwayBlockHead::kOpcode, RunwayBlockHead::kSize,
                 [&](LineText& line) { line << "runway block: length " << block_length; });
    q += RunwayBlockHead::kSize;
    while (image.has(q, 1) && image.u8(q) == BglRunway::kOpcode) {
        if (!c.need(q, BglRunway::kSize, "a runway record")) return 0;
        c.out.record(q, BglRunway::kOpcode, BglRunway::kSize, [&](LineText& line) { runway_text(line, image, q); });
        for (const std::string& problem : runway_fixed_bytes_problems(image, q)) c.out.problem(q, problem);
        c.out.count("runway", "runways");
        q += BglRunway::kSize;
    }
    if (!c.need(q, RunwayBlockEnd::kSize, "the runway block end")) return 0;
    if (image.u8(q) != RunwayBlockEnd::kBytes[0] || image.u8(q + 1) != RunwayBlockEnd::kBytes[1]) {
        c.out.problem(q, format("byte 0x%02X where a runway record (0x44) or the runway block end 0x22 0x00 should "
                                "stand",
                                image.u8(q)));
        return 0;
    }
    c.out.record(q, RunwayBlockEnd::kOpcode, RunwayBlockEnd::kSize, "end of the runway block");
    q += RunwayBlockEnd::kSize;
    if (length != q - p)
        c.out.problem(p, format("airport opening: its length %u points at %u, but the airport ends at %u",
                                length, p + length, q));
    if (block_length != q - block)
        c.out.problem(block, format("runway block: its length %u points at %u, but the block ends at %u", block_length,
                                    block + block_length, q));
    return q - p;
}

RecordKind airport_kind() {
    return {"airport", "airports", [](std::uint8_t b) { return b == AirportOpening::kOpcode; }, read_airport, airport_key};
}

std::optional<std::uint32_t> list_airports(Context& c, std::uint32_t start, std::uint32_t next) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    return walk_bands(c, {std::string("the ") + kAirportsField.name, start, SectionClosing::kAirports, next}, entries, p,
                      airport_kind())
        .end;
}

struct GridEntry {
    std::uint32_t at;
    std::int16_t row;
    std::uint32_t offset;
};

std::optional<std::uint32_t> list_objects(Context& c, std::uint32_t start) {
    const Image& image = c.image;
    std::uint32_t p = start;
    std::vector<GridEntry> entries;
    while (image.has(p, 1) && image.u8(p) == GridIndexRecord::kOpcode) {
        if (!c.need(p, GridIndexRecord::kSize, "a grid index record")) return std::nullopt;
        if (entries.size() == static_cast<std::size_t>(kType16Limit)) {
            c.out.problem(p, format("a grid index of more than %d records, more than the converter writes",
                                    kType16Limit));
            return std::nullopt;
        }
        entries.push_back({p, image.field(p, GridIndexRecord::kRow), image.field(p, GridIndexRecord::kOffset)});
        c.out.record(p, GridIndexRecord::kOpcode, GridIndexRecord::kSize,
                     [&](LineText& line) { grid_record_text(line, image, p, start); });
        p += GridIndexRecord::kSize;
    }
    c.out.count("grid row entry", "grid row entries", static_cast<long>(entries.size()));
    if (!c.closing_zeros(p, 1, "the grid index")) return std::nullopt;
    ++p;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GridEntry& e = entries[i];
        if (static_cast<unsigned long long>(start) + e.offset != p)
            c.out.problem(e.at, format("grid index record %zu (row %d): its offset %u points at %llu, but its row list "
                                       "starts at %u",
                                       i + 1, e.row, e.offset, static_cast<unsigned long long>(start) + e.offset, p));
        while (image.has(p, 1) && image.u8(p) == ObjectCell::kOpcode) {
            if (!c.need(p, ObjectCell::kSize, "an object cell")) return std::nullopt;
            c.out.record(p, ObjectCell::kOpcode, ObjectCell::kSize, [&](LineText& line) { cell_text(line, image, p); });
            const FixedValue& byte7 = ObjectCell::kByte7;
            const std::uint8_t value = image.u8(p + static_cast<std::uint32_t>(byte7.offset));
            if (value != byte7.value)
                c.out.problem(p, format("object cell byte %zu holds 0x%02X where the converter always writes %u",
                                        byte7.offset, value, byte7.value));
            c.out.count("cell", "cells");
            p += ObjectCell::kSize;
        }
        if (!c.closing_zeros(p, 1, [&](LineText& what) { what << "the row list of grid row " << e.row; }))
            return std::nullopt;
        ++p;
    }
    if (!c.closing_zeros(p, SectionClosing::kObjects, [&](LineText& what) { what << "the " << kObjectsField.name; }))
        return std::nullopt;
    return p + SectionClosing::kObjects;
}

}  // namespace

void list_zeb1_sections(Context& c) {
    const std::uint32_t airports = c.image.u32(kAirportsField.offset);
    const std::uint32_t objects = c.image.u32(kObjectsField.offset);
    const std::uint32_t size = c.image.size();
    const std::uint32_t airports_end = objects != 0 && objects <= size ? objects : size;

    std::optional<std::uint32_t> end;
    if (begin_first_section(c, kAirportsField, airports)) end = list_airports(c, airports, airports_end);

    if (objects == 0) {
        c.out.line("");
        c.out.line([&](LineText& line) {
            line << "no " << kObjectsField.name << ": header offset " << kObjectsField.offset
                 << " holds 0 (the object pass did not finish)";
        });
        check_section_end(c, kAirportsField.name, end, size, "");
        return;
    }
    if (objects == size) {
        check_section_end(c, kAirportsField.name, end, size, "");
        c.out.line("");
        c.out.line([&](LineText& line) {
            line << "no " << kObjectsField.name << ": header offset " << kObjectsField.offset << " holds " << objects
                 << ", the end of the file";
        });
        return;
    }
    check_section_end(c, kAirportsField.name, end, airports_end, kObjectsField.name);
    if (!begin_section(c, kObjectsField, objects)) return;
    check_section_end(c, kObjectsField.name, list_objects(c, objects), size, "");
}

}  // namespace zeb::bgl
