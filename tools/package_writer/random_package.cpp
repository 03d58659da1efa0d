#include "tools/package_writer/random_package.hpp"

namespace zeb::pkg {

namespace {

// splitmix64: the same packages from the same seed on every platform.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool one_in(int n) { return below(n) == 0; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next()); }
    std::uint16_t word() { return static_cast<std::uint16_t>(next()); }
    std::int16_t i16(int lo, int hi) { return static_cast<std::int16_t>(between(lo, hi)); }
    std::int32_t i24() { return between(-8388608, 8388607); }
    double fraction() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

    template <std::size_t N>
    std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> a;
        for (std::uint8_t& b : a) b = byte();
        return a;
    }
    std::string ident(int letters) {
        std::string s;
        for (int i = 0; i < letters; ++i) s += static_cast<char>('A' + below(26));
        return s;
    }

    // A latitude in one of a few bands of about 2.2 degrees (400 keys), on
    // both sides of the equator and just south of it (the top band).
    double latitude() {
        static constexpr double kCentres[] = {37.6, 38.9, 45.2, -33.4, -0.6, 0.4, 61.0};
        return kCentres[below(7)] + (fraction() - 0.5) * 1.5;
    }

private:
    std::uint64_t state_;
};


Runway random_runway(Draw& d) {
    Runway r;
    r.latitude = metres_from_degrees(d.latitude());
    r.longitude = static_cast<std::int32_t>(d.next());
    r.feet = d.i16(-32768, 32767);
    r.field10 = d.word();
    r.length = d.i16(-32768, 32767);
    r.width = d.i16(-32768, 32767);
    r.byte16 = d.byte();
    r.byte17 = d.byte();
    r.field18 = d.word();
    r.byte20 = d.byte();
    r.byte21 = d.byte();
    r.a1 = d.byte();
    r.byte23 = d.byte();
    r.a2 = d.byte();
    r.byte25 = d.byte();
    r.e1 = d.one_in(3) ? 0 : d.word();
    r.e2 = d.one_in(3) ? 0 : d.word();
    r.d1 = d.i16(-32768, 32767);
    r.d2 = d.i16(-32768, 32767);
    return r;
}

Airport random_airport(Draw& d) {
    Airport a;
    a.ident = d.ident(4) + " ";
    a.latitude = metres_from_degrees(d.latitude());
    a.longitude = static_cast<std::int32_t>(d.next());
    a.range = d.byte();
    a.byte15 = d.byte();
    a.runways.resize(static_cast<std::size_t>(d.below(4)));
    for (Runway& r : a.runways) r = random_runway(d);
    return a;
}

std::int16_t frequency_of_channel(int channel) { return static_cast<std::int16_t>(10800 + 5 * channel); }

void random_vors(Draw& d, Package& p, const RandomShape& shape) {
    // A few channels, so that frequency blocks repeat and come back.
    int low = d.below(200);
    int high = d.below(200);
    if (low > high && !shape.any_frequency_words) std::swap(low, high);
    if (shape.any_frequency_words && d.one_in(4)) {
        low = d.between(-300, 400);
        high = d.between(-300, 400);
    }
    p.vor_frequencies.lowest = frequency_of_channel(low);
    p.vor_frequencies.highest = frequency_of_channel(high);
    int channels[3];
    for (int& c : channels) {
        c = low <= high && !d.one_in(4) ? d.between(low, high) : d.below(200);
        if (shape.any_frequency_words && d.one_in(6)) c = d.between(-250, 450);
    }
    p.vors.resize(static_cast<std::size_t>(d.below(shape.most_records + 1)));
    for (Vor& v : p.vors) {
        v.byte0 = d.byte();
        v.field1 = d.word();
        v.byte3 = d.byte();
        v.latitude = beacon_from_degrees(d.latitude());
        v.longitude = d.i24();
        v.bytes10 = d.bytes<4>();
        v.ident = d.ident(3) + "  ";
        v.name = d.ident(d.below(20));
        v.h = d.one_in(5) ? 0 : static_cast<std::uint32_t>(d.next() & 0xFFFFFF);
        v.bytes46 = d.bytes<7>();
        v.frequency = frequency_of_channel(channels[d.below(3)]);
        v.shape = d.one_in(2) ? 0 : d.word();
    }
}

Point random_point(Draw& d) {
    static constexpr std::uint8_t kLikely[] = {0x00, 0x00, 0x15, 0x04, 0x05, 0x01};
    Point t;
    t.type = d.one_in(2) ? kLikely[d.below(6)] : d.byte();
    t.byte1 = d.byte();
    t.body0 = d.one_in(3) ? 0 : d.byte();
    t.latitude = angle24_from_degrees(d.latitude());
    t.body4 = d.bytes<6>();
    if (d.one_in(3)) t.body4.fill(0);
    return t;
}

SceneryObject random_object(Draw& d) {
    SceneryObject o;
    // Boxes of at most a few rows and columns, either way round.
    o.lower_latitude = d.latitude();
    o.upper_latitude = o.lower_latitude + (d.fraction() - 0.3) * 0.15;
    o.lower_longitude = (d.fraction() - 0.5) * 359.0;
    o.upper_longitude = o.lower_longitude + (d.fraction() - 0.3) * 0.2;
    o.bytes32 = d.word();
    o.byte34 = d.byte();
    o.byte35 = d.byte();
    o.bytes36 = d.word();
    o.ident = d.ident(4);
    o.bytes42 = d.bytes<6>();
    return o;
}

GeoArea random_geo_area(Draw& d) {
    GeoArea g;
    g.field0 = d.word();
    g.offset = static_cast<std::uint32_t>(d.next());
    g.name = d.bytes<25>();
    g.entries.resize(static_cast<std::size_t>(d.below(4)));
    for (GeoEntry& e : g.entries) {
        e.field0 = d.word();
        e.data = d.bytes<57>();
    }
    return g;
}

Atis random_atis(Draw& d) {
    Atis a;
    a.field0 = d.word();
    a.latitude = beacon_from_degrees(d.latitude());
    a.field5 = static_cast<std::uint32_t>(d.next());
    for (std::uint8_t& c : a.codes) c = d.one_in(2) ? 0 : d.byte();
    const int letters = d.below(30);
    for (int i = 0; i < letters; ++i) a.text += static_cast<char>(d.between(1, 255));
    if (!d.one_in(4)) a.text += '\0';                 // most texts end in their NUL
    if (d.one_in(4)) a.text += d.ident(d.below(5));  // bytes after it are dropped
    return a;
}

}  // namespace

Package random_package(std::uint64_t seed, const RandomShape& shape) {
    Draw d(seed);
    Package p;
    for (std::int32_t* b : {&p.bounds.north, &p.bounds.south, &p.bounds.east, &p.bounds.west})
        *b = static_cast<std::int32_t>(d.next());
    const auto count = [&] { return static_cast<std::size_t>(d.below(shape.most_records + 1)); };

    p.airports.resize(count());
    for (Airport& a : p.airports) a = random_airport(d);
    random_vors(d, p, shape);
    p.ndbs.resize(count());
    for (Ndb& n : p.ndbs) {
        n.frequency = d.word();
        n.frequency_ext = d.byte();
        n.latitude = beacon_from_degrees(d.latitude());
        n.longitude = d.i24();
        n.altitude = d.i16(-32768, 32767);
        n.range = d.byte();
        n.ident = d.ident(3) + "  ";
        n.name = d.ident(d.below(20));
    }
    p.points.resize(count() * 2);
    for (Point& t : p.points) t = random_point(d);
    p.objects.resize(static_cast<std::size_t>(d.below(4)));
    for (SceneryObject& o : p.objects) o = random_object(d);
    p.geo_areas.resize(static_cast<std::size_t>(d.below(4)));
    for (GeoArea& g : p.geo_areas) g = random_geo_area(d);
    p.atis.resize(count());
    for (Atis& a : p.atis) a = random_atis(d);
    return p;
}

}  // namespace zeb::pkg
