#include "converter/records/record_codec.hpp"
#include "platform/text.hpp"
#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

namespace {

// Thrown when the package ends inside the item being read.
struct EndsInside {};

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t left() const { return bytes_.size() - position_; }

    std::int16_t i16() { return load_i16le(take(kSectionCountSize)); }
    std::string raw(std::size_t n) {
        const std::uint8_t* p = take(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    template <typename R>
    R record() {
        return decode_record<R>(std::span<const std::uint8_t, R::kSize>(take(R::kSize), R::kSize));
    }

private:
    const std::uint8_t* take(std::size_t n) {
        if (left() < n) throw EndsInside{};
        const std::uint8_t* p = bytes_.data() + position_;
        position_ += n;
        return p;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

template <typename R>
R read(Cursor& in) {
    return in.record<R>();
}

pkg::Airport read_airport(Cursor& in) {
    pkg::Airport a;
    static_cast<AirportRecord&>(a) = in.record<AirportRecord>();
    const std::int16_t runways = *a.runway_count;
    for (int i = 0; i < runways; ++i) a.runways.push_back(in.record<RunwayRecord>());
    if (runways == static_cast<int>(a.runways.size())) a.runway_count.reset();
    return a;
}

pkg::GeoArea read_geo_area(Cursor& in) {
    pkg::GeoArea g;
    static_cast<GeoAreaHeader&>(g) = in.record<GeoAreaHeader>();
    const std::int16_t entries = in.i16();
    for (int i = 0; i < entries; ++i) g.entries.push_back(in.record<GeoAreaEntry>());
    if (entries != static_cast<int>(g.entries.size())) g.entry_count = entries;
    return g;
}

pkg::Atis read_atis(Cursor& in) {
    pkg::Atis a;
    static_cast<AtisRecord&>(a) = in.record<AtisRecord>();
    const std::uint16_t length = *a.length;
    // The text is length - 16 bytes, the subtraction done in 16 bits.
    a.text = in.raw(static_cast<std::uint16_t>(length - AtisRecord::kMinimumLength));
    if (static_cast<std::uint16_t>(AtisRecord::kMinimumLength + a.text.size()) == length) a.length.reset();
    return a;
}

// The count as an override only where it differs from the records read.
template <typename Seq>
std::optional<std::int16_t> count_override(std::int16_t count, const Seq& records) {
    if (count == static_cast<std::int64_t>(records.size())) return std::nullopt;
    return count;
}

}  // namespace

ParsedPackage parse_package(std::span<const std::uint8_t> bytes) {
    ParsedPackage result;
    PackageText& t = result.text;
    pkg::Package& p = t.package;
    Cursor in(bytes);
    Part done = Part::start;
    std::size_t item_start = 0;
    std::string item;
    auto begin = [&](std::string what) {
        item = std::move(what);
        item_start = in.position();
    };
    // Reads a count and then its records, each a whole item.
    auto section = [&](const char* count_name, const char* record_name, Part list_part,
                       std::optional<std::int16_t>& count_field, auto& records, auto read) {
        begin(format("the %s count", count_name));
        const std::int16_t count = in.i16();
        count_field = count;
        done = list_part;
        for (int i = 0; i < count; ++i) {
            begin(format("%s %d", record_name, i + 1));
            records.push_back(read(in));
        }
    };

    try {
        begin("the area bounds");
        p.bounds = in.record<AreaBounds>();
        done = Part::bounds;
        section("airport", "airport", Part::airports, p.airport_count, p.airports, read_airport);
        begin("the VOR count");
        const std::int16_t vors = in.i16();
        p.vor_count = vors;
        done = Part::vor_count;
        begin("the lowest and highest VOR frequencies");
        p.vor_frequencies = in.record<VorFrequencies>();
        done = Part::vors;
        for (int i = 0; i < vors; ++i) {
            begin(format("VOR %d", i + 1));
            p.vors.push_back(in.record<VorRecord>());
        }
        section("NDB", "NDB", Part::ndbs, p.ndb_count, p.ndbs, read<NdbRecord>);
        section("point-record", "point record", Part::points, p.point_count, p.points, read<PointRecord>);
        section("object", "scenery object", Part::objects, p.object_count, p.objects, read<SceneryObject>);
        section("geo-area", "geo area", Part::geo_areas, p.geo_area_count, p.geo_areas, read_geo_area);
        section("ATIS", "ATIS entry", Part::atis, p.atis_count, p.atis, read_atis);
    } catch (const EndsInside&) {
        t.tail = Tail{done, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(item_start), bytes.end())};
        result.damage = format("the package ends inside %s, which starts at offset %zu", item.c_str(), item_start);
    }
    if (!t.tail && in.left() > 0) {
        t.tail = Tail{Part::atis, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(in.position()), bytes.end())};
        result.damage = format("%zu %s the last ATIS entry, from offset %zu; the converter never reads them", in.left(),
                               in.left() == 1 ? "byte follows" : "bytes follow", in.position());
    }
    if (p.airport_count) p.airport_count = count_override(*p.airport_count, p.airports);
    if (p.vor_count) p.vor_count = count_override(*p.vor_count, p.vors);
    if (p.ndb_count) p.ndb_count = count_override(*p.ndb_count, p.ndbs);
    if (p.point_count) p.point_count = count_override(*p.point_count, p.points);
    if (p.object_count) p.object_count = count_override(*p.object_count, p.objects);
    if (p.geo_area_count) p.geo_area_count = count_override(*p.geo_area_count, p.geo_areas);
    if (p.atis_count) p.atis_count = count_override(*p.atis_count, p.atis);
    return result;
}

}  // namespace zeb::text
