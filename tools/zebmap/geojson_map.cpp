#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/text.hpp"
#include "tools/package_text/encodings.hpp"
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

// The part of a closed ring on one side of the meridian at `lon` (east of
// it when `east`), cut along it.
std::vector<LatLon> clipped(const std::vector<LatLon>& ring, double lon, bool east) {
    const auto inside = [&](const LatLon& p) { return east ? p.lon >= lon : p.lon <= lon; };
    std::vector<LatLon> out;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const LatLon &p = ring[i], &q = ring[i + 1];
        if (inside(p)) out.push_back(p);
        if (inside(p) != inside(q)) out.push_back({p.lat + (q.lat - p.lat) * (lon - p.lon) / (q.lon - p.lon), lon});
    }
    if (!out.empty()) out.push_back(out.front());
    return out;
}

std::string ring_text(std::vector<LatLon> ring, double shift = 0) {
    for (LatLon& p : ring) p.lon += shift;
    if (signed_area(ring) < 0) std::reverse(ring.begin(), ring.end());
    std::string out = "[[";
    for (std::size_t i = 0; i < ring.size(); ++i) out += (i ? ", " : "") + position(ring[i]);
    return out + "]]";
}

std::string geometry(const Feature& f) {
    if (!f.located || !std::isfinite(f.at.lat) || !std::isfinite(f.at.lon)) return "null";
    if (f.outline.empty()) return "{\"type\": \"Point\", \"coordinates\": " + position(f.at) + "}";
    if (!finite(f.outline)) return "null";
    // A runway across the 180th meridian reaches beyond 180° on one side:
    // RFC 7946 keeps longitudes within 180° and cuts such a shape in two
    // where it crosses, the part beyond moved a turn back.
    const auto [west, east] = std::minmax_element(f.outline.begin(), f.outline.end(),
                                                  [](const LatLon& a, const LatLon& b) { return a.lon < b.lon; });
    for (const double edge : {180.0, -180.0}) {
        if (edge > 0 ? east->lon <= edge : west->lon >= edge) continue;
        const std::vector<LatLon> near = clipped(f.outline, edge, edge < 0);
        const std::vector<LatLon> beyond = clipped(f.outline, edge, edge > 0);
        if (near.size() < 4)
            return "{\"type\": \"Polygon\", \"coordinates\": " + ring_text(f.outline, edge > 0 ? -360 : 360) + "}";
        return "{\"type\": \"MultiPolygon\", \"coordinates\": [" + ring_text(near) + ", " +
               ring_text(beyond, edge > 0 ? -360 : 360) + "]}";
    }
    return "{\"type\": \"Polygon\", \"coordinates\": " + ring_text(f.outline) + "}";
}

// The number a frequency's text begins with, when it ends in the unit.
std::optional<double> frequency_in(const std::string& text, const char* unit) {
    const std::size_t space = text.find(' ');
    if (space == std::string::npos || text.substr(space + 1) != unit) return std::nullopt;
    return text::read_decimal(text.substr(0, space));
}

// What the record says, field by field, for GIS tools to style and filter
// by: identifier and name, a VOR's megahertz or an NDB's kilohertz as a
// number, a runway's airport, true heading, length, width and elevation.
std::string fields(const Feature& f, const std::string& airport) {
    std::string out;
    if (!f.ident.empty()) out += ", \"ident\": " + json_string(f.ident);
    if (!f.name.empty()) out += ", \"name\": " + json_string(f.name);
    if (f.kind == Kind::vor)
        if (const std::optional<double> mhz = frequency_in(f.frequency, "MHz"))
            out += format(", \"frequency_mhz\": %.2f", *mhz);
    if (f.kind == Kind::ndb)
        if (const std::optional<double> khz = frequency_in(f.frequency, "kHz"))
            out += format(", \"frequency_khz\": %.1f", *khz);
    if (f.kind == Kind::runway) {
        out += ", \"airport\": " + json_string(airport);
        if (f.heading_degrees) out += format(", \"heading_deg\": %.2f", *f.heading_degrees);
        if (f.length_ft) out += format(", \"length_ft\": %d", *f.length_ft);
        if (f.width_ft) out += format(", \"width_ft\": %d", *f.width_ft);
        if (f.elevation_ft) out += format(", \"elevation_ft\": %d", *f.elevation_ft);
    }
    return out;
}

}  // namespace

std::string geojson_map(const PackageMap& map) {
    std::string out = "{\"type\": \"FeatureCollection\",\n \"name\": " + json_string(map.name) + ",\n";
    if (map.bounds) {
        const auto& [sw, ne] = *map.bounds;
        out += format(" \"bbox\": [%.7f, %.7f, %.7f, %.7f],\n", sw.lon, sw.lat, ne.lon, ne.lat);
    }
    out += " \"features\": [";
    std::string airport;  // the identifier of the airport whose runways follow
    for (std::size_t i = 0; i < map.features.size(); ++i) {
        const Feature& f = map.features[i];
        if (f.kind == Kind::airport) airport = f.ident;
        out += i ? ",\n  " : "\n  ";
        out += "{\"type\": \"Feature\", \"geometry\": " + geometry(f) + ", \"properties\": {";
        out += "\"kind\": " + json_string(kind_name(f.kind));
        out += ", \"record\": " + json_string(f.record);
        out += ", \"label\": " + json_string(f.label);
        out += ", \"detail\": " + json_string(f.detail);
        out += std::string(", \"excluded\": ") + (f.excluded ? "true" : "false");
        if (f.excluded && !f.excluded_by.empty()) out += ", \"excluded_by\": " + json_string(f.excluded_by);
        out += fields(f, airport);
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
