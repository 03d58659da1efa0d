#include <cmath>

#include "platform/text.hpp"
#include "tools/zebmap/map_writers.hpp"
#include "tools/zebmap/page_files.hpp"

namespace zeb::map {

namespace {

// A JSON string that may stand inside the page's <script> element: besides
// what JSON asks, "<" is escaped, so that no text of the package can end
// the element, and so are the two line ends that JavaScript once refused.
std::string script_json(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (s[i] == '"' || s[i] == '\\')
            out += std::string("\\") + s[i];
        else if (b < 0x20 || s[i] == '<' || s[i] == '>' || s[i] == '&')
            out += format("\\u%04x", b);
        else if (b == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            out += format("\\u%04x", 0x2000 + static_cast<unsigned char>(s[i + 2]) - 0x80), i += 2;
        else
            out += s[i];
    }
    return out + "\"";
}

std::string number(double v) { return std::isfinite(v) ? format("%.7f", v) : "null"; }

// The texts below are appended piece by piece: a C string before a
// temporary string makes GCC 12 warn of a false -Wrestrict overlap at -O3.

std::string position(LatLon p) {
    std::string out = "[";
    out += number(p.lat);
    out += ',';
    out += number(p.lon);
    return out += ']';
}

std::string box(const std::pair<LatLon, LatLon>& b) {
    std::string out = "[";
    out += number(b.first.lat);
    out += ',';
    out += number(b.first.lon);
    out += ',';
    out += number(b.second.lat);
    out += ',';
    out += number(b.second.lon);
    return out += ']';
}

// The name a record is found by in the page: its identifier, or where it
// has none its kind and place in the package ("object-12", "runway-2-1"
// for airport 2's first runway).
std::string page_ident(const Feature& f, std::size_t place, std::size_t airport_place) {
    if (!f.ident.empty()) return f.ident;
    std::string kind = kind_name(f.kind);
    for (char& c : kind)
        if (c == '_') c = '-';
    if (f.kind == Kind::runway) return format("%s-%zu-%zu", kind.c_str(), airport_place, place);
    return format("%s-%zu", kind.c_str(), place);
}

std::string records_json(const PackageMap& map) {
    std::string out = "[";
    std::size_t places[8] = {};
    std::size_t airport_index = 0;  // the feature of the airport a runway belongs to
    for (std::size_t i = 0; i < map.features.size(); ++i) {
        const Feature& f = map.features[i];
        std::size_t& place = places[static_cast<int>(f.kind)];
        if (f.kind == Kind::airport) {
            airport_index = i;
            places[static_cast<int>(Kind::runway)] = 0;
        }
        ++place;
        out += i ? ",\n" : "\n";
        out += "{\"k\":" + script_json(kind_name(f.kind));
        out += ",\"d\":" + script_json(page_ident(f, place, places[static_cast<int>(Kind::airport)]));
        if (!f.ident.empty()) out += ",\"id\":" + script_json(f.ident);
        out += ",\"rec\":" + script_json(f.record);
        if (!f.label.empty()) out += ",\"l\":" + script_json(f.label);
        if (!f.detail.empty()) out += ",\"det\":" + script_json(f.detail);
        if (f.located && std::isfinite(f.at.lat) && std::isfinite(f.at.lon)) out += ",\"p\":" + position(f.at);
        if (f.excluded) out += ",\"x\":" + script_json(f.excluded_by.empty() ? "remove.lst" : f.excluded_by);
        if (!f.name.empty()) out += ",\"nm\":" + script_json(f.name);
        if (!f.frequency.empty()) out += ",\"fq\":" + script_json(f.frequency);
        if (f.range_km > 0) out += ",\"rg\":" + format("%.2f", f.range_km);
        if (f.heading_degrees) out += ",\"hd\":" + format("%.2f", *f.heading_degrees);
        if (f.length_ft) out += format(",\"len\":%d", *f.length_ft);
        if (f.width_ft) out += format(",\"wid\":%d", *f.width_ft);
        if (f.elevation_ft) out += format(",\"el\":%d", *f.elevation_ft);
        if (f.kind == Kind::runway) out += format(",\"ap\":%zu", airport_index);
        if (f.located && !f.outline.empty()) {
            out += ",\"o\":[";
            for (std::size_t k = 0; k < f.outline.size(); ++k) {
                if (k) out += ',';
                out += position(f.outline[k]);
            }
            out += "]";
        }
        if (f.kind == Kind::geo_area) {
            out += ",\"ent\":[";
            for (std::size_t k = 0; k < f.entries.size(); ++k) {
                if (k) out += ',';
                out += script_json(f.entries[k]);
            }
            out += "]";
        }
        out += "}";
    }
    return out + "]";
}

}  // namespace

std::string html_map(const PackageMap& map, const std::vector<std::string>& sections) {
    std::string data = "{\"name\":" + script_json(map.name + ".zeb");
    data += ",\"leaflet\":" + script_json(page::kLeafletVersion);
    data += ",\"sections\":[";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i) data += ',';
        data += script_json(sections[i]);
    }
    data += "]";
    if (map.bounds) data += ",\"bounds\":" + box(*map.bounds);
    if (map.view) data += ",\"view\":" + box(*map.view);
    data += ",\"vorRangeKm\":" + format("%.2f", kVorNominalRangeKm);
    data += ",\"records\":" + records_json(map) + "}";

    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        // The page is whole: the browser is told to fetch nothing at all.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-inline'; "
        "style-src 'unsafe-inline'; img-src data:\">\n";
    out += "<title>zebmap</title>\n";  // the script names the package
    out += "<style>\n" + page::leaflet_style() + "\n</style>\n";
    out += "<style>\n" + page::page_style() + "\n</style>\n</head>\n<body>\n";
    out += page::page_body();
    out += "<script type=\"application/json\" id=\"zeb-map-data\">" + data + "</script>\n";
    out += "<script>\n" + page::leaflet_script() + "\n</script>\n";
    out += "<script>\n" + page::page_script() + "\n</script>\n</body>\n</html>\n";
    return out;
}

}  // namespace zeb::map
