#include "converter/records/record_codec.hpp"
#include "platform/binary_reader.hpp"
#include "platform/text.hpp"
#include "tools/package_text/package_text.hpp"

namespace zeb::text {

namespace {

// The walk over a package's items in the order of the sections' table. It
// knows the item being read, as the converter's refusal names it, and from
// where a tail would begin.
class Walk {
public:
    explicit Walk(std::span<const std::uint8_t> bytes) : in(bytes) {}

    void item(ReadingPlace place) {
        item_ = place;
        item_start_ = in.position();
    }

    // The item being read is named so, from where it began.
    void name_item(ReadingPlace place) { item_ = place; }

    const ReadingPlace& item() const { return item_; }
    std::size_t item_start() const { return static_cast<std::size_t>(item_start_); }

    BinaryReader in;

private:
    ReadingPlace item_;
    std::uint64_t item_start_ = 0;
};

template <typename R>
void read_one(Walk& w, R& record) {
    record = read_record<R>(w.in);
}

void read_one(Walk& w, pkg::Airport& a) {
    static_cast<AirportRecord&>(a) = read_record<AirportRecord>(w.in);
    const std::int16_t runways = *a.runway_count;
    for (int i = 0; i < runways; ++i) a.runways.push_back(read_record<RunwayRecord>(w.in));
    if (runways == static_cast<int>(a.runways.size())) a.runway_count.reset();
}

void read_one(Walk& w, pkg::GeoArea& g) {
    static_cast<GeoAreaHeader&>(g) = read_record<GeoAreaHeader>(w.in);
    const std::int16_t entries = w.in.read_i16();
    for (int i = 0; i < entries; ++i) g.entries.push_back(read_record<GeoAreaEntry>(w.in));
    if (entries != static_cast<int>(g.entries.size())) g.entry_count = entries;
}

void read_one(Walk& w, pkg::Atis& a) {
    static_cast<AtisRecord&>(a) = read_record<AtisRecord>(w.in);
    const std::uint16_t length = *a.length;
    // The text is length - 16 bytes, the subtraction done in 16 bits.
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
        w.item({"header", 0, "area bounds"});
        p.bounds = read_record<AreaBounds>(w.in);
        done = Part::bounds;
        pkg::for_each_section(p, [&](const SectionInfo& s, std::optional<std::int16_t>& count_field, auto& records) {
            w.item({s.name, 0, "count"});
            const std::int16_t count = w.in.read_i16();
            count_field = count;
            done = s.count_item;
            if (s.section == Section::vors) {
                // Two words, which the converter reads one by one.
                w.item({s.name, 0, "lowest frequency"});
                if (w.in.left() >= 2) w.name_item({s.name, 0, "highest frequency"});
                p.vor_frequencies = read_record<VorFrequencies>(w.in);
            }
            done = s.records_item;
            for (int i = 0; i < count; ++i) {
                w.item({s.name, i + 1, nullptr});
                typename std::remove_reference_t<decltype(records)>::value_type record;
                read_one(w, record);
                records.push_back(std::move(record));
            }
        });
    } catch (const ShortRead& cut) {
        t.tail = Tail{done, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(w.item_start()), bytes.end())};
        result.damage = reading_place_text(w.item()) + ": " + cut.what();
        result.ends_inside = true;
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
