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
    const auto head = encode_record<AtisRecord>(a, a.stored_length());
    Bytes out(head.size() + a.text.size());
    std::copy(a.text.begin(), a.text.end(), std::copy(head.begin(), head.end(), out.begin()));
    return out;
}

Bytes Package::bytes() const {
    return bytes_until([](Part, Bytes&) { return false; });
}

Bytes Package::bytes_until(const std::function<bool(Part, Bytes&)>& stop) const {
    Bytes out;
    if (stop(Part::start, out)) return out;
    append_bytes(out, bounds_bytes(bounds));
    if (stop(Part::bounds, out)) return out;
    bool stopped = false;
    // Each section's count, the VOR frequencies behind the VOR count, then
    // the records, with a chance to stop after each.
    for_each_section(*this, [&](const SectionInfo& s, const auto& count, const auto& records) {
        if (stopped) return;
        append_i16le(out, count_of(count, records));
        if ((stopped = stop(s.count_item, out))) return;
        if (s.section == Section::vors) {
            append_bytes(out, vor_frequencies_bytes(vor_frequencies));
            if ((stopped = stop(Part::vor_frequencies, out))) return;
        }
        for (const auto& r : records) append_bytes(out, item_bytes(r));
        stopped = stop(s.records_item, out);
    });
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
