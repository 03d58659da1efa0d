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

    std::uint8_t u8() { return *take(1); }
    std::uint16_t u16() { return load_u16le(take(2)); }
    std::int16_t i16() { return load_i16le(take(2)); }
    std::uint32_t u24() { return load_u24le(take(3)); }
    std::int32_t i24() { return load_i24le(take(3)); }
    std::uint32_t u32() { return load_u32le(take(4)); }
    std::int32_t i32() { return load_i32le(take(4)); }
    double f64() { return load_f64le(take(8)); }
    std::string raw(std::size_t n) {
        const std::uint8_t* p = take(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    template <std::size_t N>
    std::array<std::uint8_t, N> array() {
        const std::uint8_t* p = take(N);
        std::array<std::uint8_t, N> a;
        std::copy(p, p + N, a.begin());
        return a;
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

pkg::Runway read_runway(Cursor& in) {
    pkg::Runway r;
    r.latitude = in.i32();
    r.position = in.i32();
    r.feet = in.i16();
    r.field10 = in.u16();
    r.length = in.i16();
    r.width = in.i16();
    r.byte16 = in.u8();
    r.spare17 = in.u8();
    r.field18 = in.u16();
    r.byte20 = in.u8();
    r.spare21 = in.u8();
    r.a1 = in.u8();
    r.spare23 = in.u8();
    r.a2 = in.u8();
    r.spare25 = in.u8();
    r.e1 = in.u16();
    r.e2 = in.u16();
    r.d1 = in.i16();
    r.d2 = in.i16();
    return r;
}

pkg::Airport read_airport(Cursor& in) {
    pkg::Airport a;
    a.ident = in.raw(6);
    a.latitude = in.i32();
    a.position = in.i32();
    a.airport_byte = in.u8();
    a.spare15 = in.u8();
    const std::int16_t runways = in.i16();
    for (int i = 0; i < runways; ++i) a.runways.push_back(read_runway(in));
    if (runways != static_cast<int>(a.runways.size())) a.runway_count = runways;
    return a;
}

pkg::Vor read_vor(Cursor& in) {
    pkg::Vor v;
    v.byte0 = in.u8();
    v.field1 = in.u16();
    v.byte3 = in.u8();
    v.latitude = in.i24();
    v.bytes7 = in.array<7>();
    v.ident = in.raw(29);
    v.h = in.u24();
    v.bytes46 = in.array<7>();
    v.frequency = in.i16();
    v.shape = in.u16();
    return v;
}

pkg::Ndb read_ndb(Cursor& in) {
    pkg::Ndb n;
    n.bytes0 = in.array<3>();
    n.latitude = in.i24();
    n.bytes6 = in.array<6>();
    n.ident = in.raw(29);
    return n;
}

pkg::Point read_point(Cursor& in) {
    pkg::Point p;
    p.type = in.u8();
    p.spare = in.u8();
    p.body0 = in.u8();
    p.latitude = in.i24();
    p.body4 = in.array<6>();
    return p;
}

pkg::SceneryObject read_object(Cursor& in) {
    pkg::SceneryObject o;
    o.lower_latitude = in.f64();
    o.lower_longitude = in.f64();
    o.upper_latitude = in.f64();
    o.upper_longitude = in.f64();
    o.bytes32 = in.u16();
    o.byte34 = in.u8();
    o.byte35 = in.u8();
    o.bytes36 = in.u16();
    o.ident = in.raw(4);
    o.bytes42 = in.array<6>();
    return o;
}

pkg::GeoArea read_geo_area(Cursor& in) {
    pkg::GeoArea g;
    g.field0 = in.u16();
    g.offset = in.u32();
    g.bytes6 = in.array<25>();
    const std::int16_t entries = in.i16();
    for (int i = 0; i < entries; ++i) g.entries.push_back(in.array<59>());
    if (entries != static_cast<int>(g.entries.size())) g.entry_count = entries;
    return g;
}

pkg::Atis read_atis(Cursor& in) {
    pkg::Atis a;
    a.field0 = in.u16();
    a.latitude = in.i24();
    a.field5 = in.u32();
    const std::uint16_t length = in.u16();
    a.codes = in.array<4>();
    // The text is length - 16 bytes, the subtraction done in 16 bits.
    a.text = in.raw(static_cast<std::uint16_t>(length - 16));
    if (static_cast<std::uint16_t>(16 + a.text.size()) != length) a.length = length;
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
        for (std::uint32_t& bound : p.bounds) bound = in.u32();
        done = Part::bounds;
        section("airport", "airport", Part::airports, p.airport_count, p.airports, read_airport);
        begin("the VOR count");
        const std::int16_t vors = in.i16();
        p.vor_count = vors;
        done = Part::vor_count;
        begin("the lowest and highest VOR frequencies");
        p.lowest_frequency = in.i16();
        p.highest_frequency = in.i16();
        done = Part::vors;
        for (int i = 0; i < vors; ++i) {
            begin(format("VOR %d", i + 1));
            p.vors.push_back(read_vor(in));
        }
        section("NDB", "NDB", Part::ndbs, p.ndb_count, p.ndbs, read_ndb);
        section("point-record", "point record", Part::points, p.point_count, p.points, read_point);
        section("object", "scenery object", Part::objects, p.object_count, p.objects, read_object);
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
