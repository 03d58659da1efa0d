#include "tools/zebmap/package_map.hpp"

#include <cmath>

#include "converter/exclusions/exclusion_lists.hpp"
#include "converter/records/record_codec.hpp"
#include "converter/records/units.hpp"
#include "platform/text.hpp"
#include "tools/zebtext/encodings.hpp"

namespace zeb::map {

namespace {

constexpr double kPiValue = 3.141592653589793;

std::string trimmed(std::string_view field) {
    std::string s(c_string(field));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string out;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b < 0x7F ? std::string(1, c) : format("\\x%02X", b);
    }
    return out;
}

template <std::size_t N>
std::string trimmed(const std::array<std::uint8_t, N>& bytes) {
    return trimmed(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

// A point the given metres north and east of another.
LatLon offset(LatLon from, double north_m, double east_m) {
    const double lat = from.lat + north_m / kMetresPerDegree;
    const double lon = from.lon + east_m / (kMetresPerDegree * std::cos(from.lat * kPiValue / 180.0));
    return {lat, lon};
}

std::vector<LatLon> runway_outline(LatLon centre, double heading_degrees, double length_m, double width_m) {
    const double h = heading_degrees * kPiValue / 180.0;
    const double along_n = std::cos(h), along_e = std::sin(h);
    const double across_n = -along_e, across_e = along_n;
    const double l = length_m / 2, w = width_m / 2;
    std::vector<LatLon> ring;
    // Counter-clockwise seen from above: east of north first, then round.
    for (const auto& [a, c] : {std::pair{-1.0, -1.0}, std::pair{1.0, -1.0}, std::pair{1.0, 1.0}, std::pair{-1.0, 1.0}})
        ring.push_back(offset(centre, a * l * along_n + c * w * across_n, a * l * along_e + c * w * across_e));
    ring.push_back(ring.front());
    return ring;
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    template <typename R>
    R record(const std::string& what) {
        const auto b = take(R::kSize, what);
        return decode_record<R>(b.template first<R::kSize>());
    }
    std::int16_t count(const std::string& what) { return load_i16le(take(kSectionCountSize, what).data()); }
    std::span<const std::uint8_t> take(std::size_t n, const std::string& what) {
        if (bytes_.size() - position_ < n) throw DamagedPackage("the package ends inside " + what);
        const auto out = bytes_.subspan(position_, n);
        position_ += n;
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::airport:
            return "airport";
        case Kind::runway:
            return "runway";
        case Kind::vor:
            return "vor";
        case Kind::ndb:
            return "ndb";
        case Kind::point:
            return "point";
        case Kind::object:
            return "object";
        case Kind::geo_area:
            return "geo_area";
        case Kind::atis:
            return "atis";
    }
    return "";
}

PackageMap map_package(std::span<const std::uint8_t> bytes, const ExclusionLists& ex, std::string name) {
    PackageMap map;
    map.name = std::move(name);
    Reader in(bytes);

    const AreaBounds b = in.record<AreaBounds>("the area bounds");
    const LatLon south_west{metre_latitude(b.south), longitude32_degrees(b.west)};
    const LatLon north_east{metre_latitude(b.north), longitude32_degrees(b.east)};
    if (north_east.lat > south_west.lat && north_east.lon > south_west.lon) map.bounds = {south_west, north_east};

    const int airports = in.count("the airport count");
    for (int i = 1; i <= airports; ++i) {
        const std::string record = format("airport %d", i);
        const AirportRecord a = in.record<AirportRecord>(record);
        Feature f;
        f.kind = Kind::airport;
        f.record = record;
        f.label = trimmed(a.ident);
        f.at = {metre_latitude(a.latitude), longitude32_degrees(a.longitude)};
        f.excluded = ex.airport_exclusions.find(a.ident) != nullptr;
        const int runways = a.runway_count.value_or(0);
        f.detail = format("airport %s, range %u km, %d runways", f.label.c_str(), a.range, runways);
        map.features.push_back(f);
        for (int k = 1; k <= runways; ++k) {
            const std::string runway_record = format("%s, runway %d", record.c_str(), k);
            const RunwayRecord r = in.record<RunwayRecord>(runway_record);
            Feature rf;
            rf.kind = Kind::runway;
            rf.record = runway_record;
            rf.excluded = f.excluded;
            rf.at = {metre_latitude(r.latitude), longitude32_degrees(r.longitude)};
            const double heading = r.heading_degrees();
            rf.outline = runway_outline(rf.at, heading, feet_in_metres(r.length), feet_in_metres(r.width));
            rf.detail = format("runway of %s, heading %.0f°, %d × %d ft, elevation %d ft", f.label.c_str(), heading,
                               r.length, r.width, r.feet);
            map.features.push_back(rf);
        }
    }

    const int vors = in.count("the VOR count");
    in.record<VorFrequencies>("the lowest and highest VOR frequencies");
    for (int i = 1; i <= vors; ++i) {
        const std::string record = format("VOR %d", i);
        const VorRecord v = in.record<VorRecord>(record);
        Feature f;
        f.kind = Kind::vor;
        f.record = record;
        f.at = {beacon_latitude(v.latitude), longitude24_degrees(v.longitude)};
        const std::string mhz = text::megahertz(v.frequency);
        f.label = trimmed(v.ident) + " " + mhz.substr(0, mhz.find(' '));
        f.detail = format("VOR %s %s, %s", trimmed(v.ident).c_str(), trimmed(v.name).c_str(), mhz.c_str());
        f.range_km = kVorNominalRangeKm;
        f.excluded = ex.vor_exclusions.find(v.ident) != nullptr;
        map.features.push_back(f);
    }

    const int ndbs = in.count("the NDB count");
    for (int i = 1; i <= ndbs; ++i) {
        const std::string record = format("NDB %d", i);
        const NdbRecord n = in.record<NdbRecord>(record);
        Feature f;
        f.kind = Kind::ndb;
        f.record = record;
        f.at = {beacon_latitude(n.latitude), longitude24_degrees(n.longitude)};
        std::string khz = text::ndb_kilohertz(n.frequency, n.frequency_ext);
        if (khz.empty()) khz = "frequency not decimal";
        f.label = trimmed(n.ident);
        f.detail = format("NDB %s %s, %s, range %.1f km", f.label.c_str(), trimmed(n.name).c_str(), khz.c_str(),
                          ndb_range_km(n.range));
        f.range_km = ndb_range_km(n.range);
        f.excluded = ex.ndb_exclusions.find(n.ident) != nullptr;
        map.features.push_back(f);
    }

    const int points = in.count("the point-record count");
    for (int i = 1; i <= points; ++i) {
        const std::string record = format("point record %d", i);
        const PointRecord p = in.record<PointRecord>(record);
        Feature f;
        f.kind = Kind::point;
        f.record = record;
        f.at = {beacon_latitude(p.latitude), longitude24_degrees(p.longitude())};
        f.label = format("0x%02X", p.type);
        f.detail = format("point record of type 0x%02X", p.type);
        map.features.push_back(f);
    }

    const int objects = in.count("the object count");
    for (int i = 1; i <= objects; ++i) {
        const std::string record = format("scenery object %d", i);
        const SceneryObject o = in.record<SceneryObject>(record);
        Feature f;
        f.kind = Kind::object;
        f.record = record;
        f.at = {(o.lower_latitude + o.upper_latitude) / 2, (o.lower_longitude + o.upper_longitude) / 2};
        f.outline = {{o.lower_latitude, o.lower_longitude},
                     {o.lower_latitude, o.upper_longitude},
                     {o.upper_latitude, o.upper_longitude},
                     {o.upper_latitude, o.lower_longitude},
                     {o.lower_latitude, o.lower_longitude}};
        f.label = trimmed(o.ident);
        f.detail = f.label.empty() ? "scenery object" : "scenery object of " + f.label;
        f.excluded = ex.airport_exclusions.find(o.ident, 4) != nullptr;
        if (!std::isfinite(f.at.lat) || !std::isfinite(f.at.lon)) f.located = false;
        map.features.push_back(f);
    }

    const int areas = in.count("the geo-area count");
    for (int i = 1; i <= areas; ++i) {
        const std::string record = format("geo area %d", i);
        const GeoAreaHeader g = in.record<GeoAreaHeader>(record);
        Feature f;
        f.kind = Kind::geo_area;
        f.record = record;
        f.located = false;
        f.label = trimmed(g.name);
        const int entries = in.count(record + "'s entry count");
        for (int k = 1; k <= entries; ++k)
            f.entries.push_back(trimmed(in.record<GeoAreaEntry>(format("%s, entry %d", record.c_str(), k)).data));
        f.detail = format("geographic area %s, %d entries", f.label.c_str(), entries);
        map.features.push_back(f);
    }

    const int atis = in.count("the ATIS count");
    for (int i = 1; i <= atis; ++i) {
        const std::string record = format("ATIS entry %d", i);
        const AtisRecord a = in.record<AtisRecord>(record);
        const std::uint16_t length = a.length.value_or(AtisRecord::kMinimumLength);
        if (length < AtisRecord::kMinimumLength) throw DamagedPackage(record + " has a length below 16");
        const auto text = in.take(length - AtisRecord::kMinimumLength, record + "'s text");
        Feature f;
        f.kind = Kind::atis;
        f.record = record;
        f.at = {beacon_latitude(a.latitude), longitude24_degrees(a.longitude())};
        f.label = format("ATIS %u", a.codes[0] & 0x3F);
        f.detail = "ATIS: " + trimmed(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        map.features.push_back(f);
    }
    return map;
}

}  // namespace zeb::map
