#include "tools/package_writer/package_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "converter/records/record_codec.hpp"

namespace zeb::pkg {

namespace {

template <typename R>
Bytes record_bytes(const R& record, std::int64_t follows = 0) {
    const auto bytes = encode_record(record, follows);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace

Bytes bounds_bytes(const AreaBounds& bounds) { return record_bytes(bounds); }

Bytes vor_frequencies_bytes(const VorFrequencies& frequencies) { return record_bytes(frequencies); }

Bytes runway_bytes(const Runway& r) { return record_bytes(r); }

Bytes airport_bytes(const Airport& a) {
    Bytes out = record_bytes<AirportRecord>(a, static_cast<std::int16_t>(a.runways.size()));
    for (const Runway& r : a.runways) append_bytes(out, runway_bytes(r));
    return out;
}

Bytes vor_bytes(const Vor& v) { return record_bytes(v); }

Bytes ndb_bytes(const Ndb& n) { return record_bytes(n); }

Bytes point_bytes(const Point& p) { return record_bytes(p); }

Bytes object_bytes(const SceneryObject& o) { return record_bytes(o); }

Bytes geo_area_bytes(const GeoArea& g) {
    Bytes out = record_bytes<GeoAreaHeader>(g);
    append_i16le(out, count_of(g.entry_count, g.entries));
    for (const GeoEntry& e : g.entries) append_bytes(out, record_bytes(e));
    return out;
}

Bytes atis_bytes(const Atis& a) {
    const auto head = encode_record<AtisRecord>(a, static_cast<std::uint16_t>(AtisRecord::kMinimumLength + a.text.size()));
    Bytes out(head.size() + a.text.size());
    std::copy(a.text.begin(), a.text.end(), std::copy(head.begin(), head.end(), out.begin()));
    return out;
}

Bytes Package::bytes() const {
    return bytes_until([](Part, Bytes&) { return false; });
}

Bytes Package::bytes_until(const std::function<bool(Part, Bytes&)>& stop) const {
    Bytes out;
    // Each step appends one item and tells whether the package stops there.
    auto item = [&](Part part, const Bytes& bytes) {
        append_bytes(out, bytes);
        return stop(part, out);
    };
    auto count = [&](Part part, const auto& given, const auto& records) {
        append_i16le(out, count_of(given, records));
        return stop(part, out);
    };
    auto records = [&](Part part, const auto& list, auto to_bytes) {
        for (const auto& r : list) append_bytes(out, to_bytes(r));
        return stop(part, out);
    };
    if (stop(Part::start, out) || item(Part::bounds, bounds_bytes(bounds)) ||
        count(Part::airport_count, airport_count, airports) || records(Part::airports, airports, airport_bytes) ||
        count(Part::vor_count, vor_count, vors) ||
        item(Part::vor_frequencies, vor_frequencies_bytes(vor_frequencies)) ||
        records(Part::vors, vors, vor_bytes) || count(Part::ndb_count, ndb_count, ndbs) ||
        records(Part::ndbs, ndbs, ndb_bytes) || count(Part::point_count, point_count, points) ||
        records(Part::points, points, point_bytes) || count(Part::object_count, object_count, objects) ||
        records(Part::objects, objects, object_bytes) || count(Part::geo_area_count, geo_area_count, geo_areas) ||
        records(Part::geo_areas, geo_areas, geo_area_bytes) || count(Part::atis_count, atis_count, atis))
        return out;
    records(Part::atis, atis, atis_bytes);
    return out;
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

void Package::write(const std::string& path) const { write_file(path, bytes()); }

}  // namespace zeb::pkg
