/*
 * Builds the GeoJSON text of a PackageMap by hand, in a single string. geojson_map writes the
 * collection's head and then one feature for each entry of map.features, in their order, with its
 * shape from geometry and its strings through json_string. Excluded records stay in the output and
 * are only flagged by a property. Nothing is kept between calls.
 */
#include <cmath>

#include "platform/text.hpp"
#include "tools/zebmap/map_writers.hpp"

namespace zeb::map {

namespace {

// The text is UTF-8 (the package's own bytes reach it already spelled out
// as \xNN) and stays so; JSON asks only quotes, backslashes and control
// characters to be escaped.
std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Compared as unsigned because a UTF-8 byte from 0x80 up is negative where char is signed
        // and would pass the test for control characters.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (b < 0x20)
            out += format("\\u%04x", b);
        else
            out += c;
    }
    return out + "\"";
}

std::string position(LatLon p) { return format("[%.7f, %.7f]", p.lon, p.lat); }

// Twice the ring's signed area in the longitude-latitude plane: positive
// when it runs counter-clockwise, as RFC 7946 wants an exterior ring.
double signed_area(const std::vector<LatLon>& ring) {
    // The ring must be closed, its last point repeating the first, as no edge is added here. The
    // unit square (0,0), (1,0), (1,1), (0,1), (0,0) in lon, lat sums to 0 + 1 + 1 + 0 = 2.
    double a = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        a += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
    return a;
}

bool finite(const std::vector<LatLon>& ring) {
    for (const LatLon& p : ring)
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) return false;
    return true;
}

std::string geometry(const Feature& f) {
    // JSON has no NaN or infinity, so a place that is not finite becomes a null geometry, like a
    // record without a place.
    if (!f.located || !std::isfinite(f.at.lat) || !std::isfinite(f.at.lon)) return "null";
    if (f.outline.empty()) return "{\"type\": \"Point\", \"coordinates\": " + position(f.at) + "}";
    if (!finite(f.outline)) return "null";
    std::vector<LatLon> ring = f.outline;
    // Refilled from f.outline, since a vector cannot be assigned from its own iterators. A closed
    // ring stays closed when reversed.
    if (signed_area(ring) < 0) ring.assign(f.outline.rbegin(), f.outline.rend());
    std::string out = "{\"type\": \"Polygon\", \"coordinates\": [[";
    for (std::size_t i = 0; i < ring.size(); ++i) out += (i ? ", " : "") + position(ring[i]);
    return out + "]]}";
}

}  // namespace

std::string geojson_map(const PackageMap& map) {
    std::string out = "{\"type\": \"FeatureCollection\",\n \"name\": " + json_string(map.name) + ",\n";
    if (map.bounds) {
        const auto& [sw, ne] = *map.bounds;
        out += format(" \"bbox\": [%.7f, %.7f, %.7f, %.7f],\n", sw.lon, sw.lat, ne.lon, ne.lat);
    }
    out += " \"features\": [";
    for (std::size_t i = 0; i < map.features.size(); ++i) {
        const Feature& f = map.features[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"type\": \"Feature\", \"geometry\": " + geometry(f) + ", \"properties\": {";
        out += "\"kind\": " + json_string(kind_name(f.kind));
        out += ", \"record\": " + json_string(f.record);
        out += ", \"label\": " + json_string(f.label);
        out += ", \"detail\": " + json_string(f.detail);
        out += std::string(", \"excluded\": ") + (f.excluded ? "true" : "false");
        if (f.range_km > 0) out += format(", \"range_km\": %.2f", f.range_km);
        if (f.kind == Kind::geo_area) {
            out += ", \"entries\": [";
            for (std::size_t k = 0; k < f.entries.size(); ++k) out += (k ? ", " : "") + json_string(f.entries[k]);
            out += "]";
        }
        out += "}}";
    }
    return out + "\n ]\n}\n";
}

}  // namespace zeb::map
