#include "converter/records/record_codec.hpp"
#include "platform/binary_reader.hpp"
#include "platform/text.hpp"
#include "tools/package_text/package_text.hpp"

namespace zeb::text {

namespace {

// What the walk is reading, named only when the package ends inside it:
// "the area bounds", "the VOR count", "airport 2", "airport 2, runway 1",
// "geo area 1's entry count", "ATIS entry 3's text".
struct Place {
    const char* fixed = nullptr;
    const SectionInfo* section = nullptr;
    int record = 0;                // 0: the section's count
    const char* within = nullptr;  // a sub-record's name, or what follows the record's name
    int number = 0;                // the sub-record's number

    std::string text() const {
        if (fixed) return fixed;
        if (record == 0) return format("the %s count", section->name);
        std::string s = format("%s %d", section->record_name, record);
        if (within && number) return s + format(", %s %d", within, number);
        return within ? s + within : s;
    }
};

// The walk over a package's items in the order of the sections' table. It
// knows the item being read, from where a tail would begin, and the piece
// inside it.
class Walk {
public:
    explicit Walk(std::span<const std::uint8_t> bytes) : in(bytes) {}

    void item(Place place) {
        item_ = piece_ = place;
        item_start_ = in.position();
    }
    void piece(const char* within, int number = 0) {
        piece_ = item_;
        piece_.within = within;
        piece_.number = number;
    }

    const Place& item() const { return item_; }
    const Place& piece() const { return piece_; }
    std::size_t item_start() const { return static_cast<std::size_t>(item_start_); }

    BinaryReader in;

private:
    Place item_, piece_;
    std::uint64_t item_start_ = 0;
};

template <typename R>
void read_one(Walk& w, R& record) {
    record = read_record<R>(w.in);
}

void read_one(Walk& w, pkg::Airport& a) {
    static_cast<AirportRecord&>(a) = read_record<AirportRecord>(w.in);
    const std::int16_t runways = *a.runway_count;
    for (int i = 0; i < runways; ++i) {
        w.piece(kRunways.name, i + 1);
        a.runways.push_back(read_record<RunwayRecord>(w.in));
    }
    if (runways == static_cast<int>(a.runways.size())) a.runway_count.reset();
}

void read_one(Walk& w, pkg::GeoArea& g) {
    static_cast<GeoAreaHeader&>(g) = read_record<GeoAreaHeader>(w.in);
    w.piece("'s entry count");
    const std::int16_t entries = w.in.read_i16();
    for (int i = 0; i < entries; ++i) {
        w.piece(kGeoAreaEntries.name, i + 1);
        g.entries.push_back(read_record<GeoAreaEntry>(w.in));
    }
    if (entries != static_cast<int>(g.entries.size())) g.entry_count = entries;
}

void read_one(Walk& w, pkg::Atis& a) {
    static_cast<AtisRecord&>(a) = read_record<AtisRecord>(w.in);
    const std::uint16_t length = *a.length;
    // The text is length - 16 bytes, the subtraction done in 16 bits.
    w.piece("'s text");
    const auto text = w.in.take(static_cast<std::uint16_t>(length - AtisRecord::kMinimumLength));
    a.text.assign(text.begin(), text.end());
    if (static_cast<std::uint16_t>(AtisRecord::kMinimumLength + a.text.size()) == length) a.length.reset();
}

}  // namespace

ParsedPackage parse_package(std::span<const std::uint8_t> bytes) {
    ParsedPackage result;
    PackageText& t = result.text;
    pkg::Package& p = t.package;
    Walk w(bytes);
    Part done = Part::start;
    try {
        w.item({.fixed = "the area bounds"});
        p.bounds = read_record<AreaBounds>(w.in);
        done = Part::bounds;
        pkg::for_each_section(p, [&](const SectionInfo& s, std::optional<std::int16_t>& count_field, auto& records) {
            w.item({.section = &s});
            const std::int16_t count = w.in.read_i16();
            count_field = count;
            done = s.count_item;
            if (s.section == Section::vors) {
                w.item({.fixed = "the lowest and highest VOR frequencies"});
                p.vor_frequencies = read_record<VorFrequencies>(w.in);
            }
            done = s.records_item;
            for (int i = 0; i < count; ++i) {
                w.item({.section = &s, .record = i + 1});
                typename std::remove_reference_t<decltype(records)>::value_type record;
                read_one(w, record);
                records.push_back(std::move(record));
            }
        });
    } catch (const ShortRead&) {
        t.tail = Tail{done, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(w.item_start()), bytes.end())};
        result.damage = format("the package ends inside %s, which starts at offset %zu", w.item().text().c_str(),
                               w.item_start());
        result.ends_inside = w.piece().text();
    }
    if (!t.tail && w.in.left() > 0) {
        const std::size_t at = static_cast<std::size_t>(w.in.position());
        t.tail = Tail{Part::atis, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end())};
        result.damage = format("%zu %s the last ATIS entry, from offset %zu; the converter never reads them",
                               w.in.left(), w.in.left() == 1 ? "byte follows" : "bytes follow", at);
    }
    pkg::for_each_section(p, [](const SectionInfo&, std::optional<std::int16_t>& count, const auto& records) {
        // The count as an override only where it differs from the records read.
        if (count && *count == static_cast<std::int64_t>(records.size())) count.reset();
    });
    return result;
}

}  // namespace zeb::text
