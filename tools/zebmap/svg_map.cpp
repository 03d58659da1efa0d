#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "converter/records/units.hpp"
#include "platform/text.hpp"
#include "tools/zebmap/map_writers.hpp"

namespace zeb::map {

namespace {

constexpr double kMapWidth = 900;   // pixels of the map itself
constexpr double kMaxMapHeight = 1200;
constexpr double kMinMapHeight = 160;
// Margins around the map: the left one holds the latitude labels, the top one the title, and the
// bottom one the longitude labels and the scale bar, whose figures sit 60 pixels below the map.
constexpr double kLeft = 70, kTop = 50, kBottom = 70, kLegendWidth = 260;

// Escapes text for element content and for attributes in double quotes; an apostrophe passes
// unchanged, so the result does not suit an attribute in single quotes. Bytes of UTF-8 sequences
// pass through as they are.
std::string xml(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A step of 1, 2 or 5 times a power of ten, near the span divided by `parts`.
double nice_step(double span, double parts) {
    // The span has to be above zero for the logarithm. The step is rounded up, so no more than
    // about `parts` steps fit: a span of 10 in 8 parts gives 1.25, and the step is 2. A factor of
    // 2.5 is tried as well.
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    // Reached only when rounding in the logarithm leaves even ten times the power just below the
    // raw step.
    return 10 * power;
}

// As many decimals as the step needs: 0.25 has two (37.25, not 37.2).
int step_decimals(double step) {
    int decimals = 0;
    for (double scaled = step; decimals < 9 && std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled; scaled *= 10)
        ++decimals;
    return decimals;
}

std::string degrees_label(double v, double step, char positive, char negative) {
    const int decimals = step_decimals(step);
    // A value a rounding step away from 0 is 0, written without a sign.
    if (std::fabs(v) < step * 1e-6) v = 0;
    return format("%.*f°%c", decimals, std::fabs(v), v < 0 ? negative : positive);
}

// The map's frame: the area shown and how degrees become pixels.
class Frame {
public:
    explicit Frame(const PackageMap& map) {
        if (map.view) {
            const auto& [sw, ne] = *map.view;
            if (!crosses_meridian(*map.view)) {
                place(sw.lat, ne.lat, sw.lon, ne.lon);
                return;
            }
            seam_ = seam_between(ne.lon, sw.lon);
            place(sw.lat, ne.lat, sw.lon, ne.lon + 360);
            return;
        }
        seam_ = seam_of(map);
        double s = 90, n = -90, w = 540, e = -540;
        auto take = [&](LatLon p) {
            if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) return;
            s = std::min(s, p.lat);
            n = std::max(n, p.lat);
            w = std::min(w, unwrapped(p.lon));
            e = std::max(e, unwrapped(p.lon));
        };
        if (map.bounds) {
            take(map.bounds->first);
            take(map.bounds->second);
        }
        for (const Feature& f : map.features) {
            if (!f.located) continue;
            take(f.at);
            for (const LatLon& p : f.outline) take(p);
        }
        if (s > n) s = -0.5, n = 0.5, w = -0.5, e = 0.5;
        // At least a tenth of a degree each way, and a margin around it.
        const double mid_lat = (s + n) / 2, mid_lon = (w + e) / 2;
        const double half_lat = std::max((n - s) / 2, 0.05) * 1.1;
        const double half_lon = std::max((e - w) / 2, 0.05) * 1.1;
        place(mid_lat - half_lat, mid_lat + half_lat, mid_lon - half_lon, mid_lon + half_lon);
    }

    double x(double lon) const { return kLeft + (unwrapped(lon) - west_) * cos_ * scale_; }
    // A longitude west of the seam is drawn one turn further east, so that a
    // package across the 180th meridian is one piece, not the whole world.
    double unwrapped(double lon) const { return lon < seam_ ? lon + 360 : lon; }
    double y(double lat) const { return kTop + (north_ - lat) * scale_; }
    double px_per_km() const { return scale_ / kShownKmPerDegree; }
    double width() const { return width_; }
    double height() const { return height_; }
    double south() const { return south_; }
    double north() const { return north_; }
    double west() const { return west_; }
    double east() const { return east_; }

private:
    void place(double south, double north, double west, double east) {
        south_ = std::max(south, -89.9);
        north_ = std::min(north, 89.9);
        west_ = west;
        east_ = east;
        cos_ = std::cos((south_ + north_) / 2 * kPi / 180);
        scale_ = kMapWidth / ((east_ - west_) * cos_);
        if ((north_ - south_) * scale_ > kMaxMapHeight) scale_ = kMaxMapHeight / (north_ - south_);
        // A flat map grows north and south to hold its labels.
        if ((north_ - south_) * scale_ < kMinMapHeight) {
            const double extra = (kMinMapHeight / scale_ - (north_ - south_)) / 2;
            south_ = std::max(south_ - extra, -89.9);
            north_ = std::min(north_ + extra, 89.9);
        }
        width_ = (east_ - west_) * cos_ * scale_;
        height_ = (north_ - south_) * scale_;
    }

    // The middle of the gap east of a box's east edge and west of its west
    // edge, for a box across the meridian: the map is cut there.
    static double seam_between(double east, double west) { return east + (west - east) / 2; }

    // Where the map is cut: outside the package's bounds where it has them
    // (across the meridian, between their east and west edges); otherwise in
    // the widest gap between its longitudes, which is the 180th meridian
    // (seam -180) unless the gap around it is narrower than one between the
    // records.
    static double seam_of(const PackageMap& map) {
        if (map.bounds) return crosses_meridian(*map.bounds) ? seam_between(map.bounds->second.lon, map.bounds->first.lon) : -180;
        std::vector<double> lons;
        for (const Feature& f : map.features) {
            if (!f.located) continue;
            if (std::isfinite(f.at.lon)) lons.push_back(f.at.lon);
            for (const LatLon& p : f.outline)
                if (std::isfinite(p.lon)) lons.push_back(p.lon);
        }
        if (lons.size() < 2) return -180;
        std::sort(lons.begin(), lons.end());
        double seam = -180, widest = lons.front() + 360 - lons.back();
        for (std::size_t i = 1; i < lons.size(); ++i) {
            if (lons[i] - lons[i - 1] > widest) {
                widest = lons[i] - lons[i - 1];
                seam = lons[i];
            }
        }
        return seam;
    }

    double south_ = 0, north_ = 0, west_ = 0, east_ = 0, cos_ = 1, scale_ = 1, width_ = 0, height_ = 0;
    // Keeps this value when a view is given, so longitudes from -180 to 180 are then used
    // unchanged.
    double seam_ = -180;
};

// The ring as a polygon's points attribute: "x,y" pairs in pixels, parted by spaces.
std::string points(const Frame& fr, const std::vector<LatLon>& ring) {
    std::string out;
    for (const LatLon& p : ring) out += format("%s%.1f,%.1f", out.empty() ? "" : " ", fr.x(p.lon), fr.y(p.lat));
    return out;
}

void grid(std::string& out, const Frame& fr) {
    // Both directions share one step, taken from the longer span in degrees: 3 degrees in 8 parts
    // is 0.375, which becomes 0.5.
    const double step = nice_step(std::max(fr.north() - fr.south(), fr.east() - fr.west()), 8);
    out += "<g class=\"grid\">\n";
    // Starts at the first multiple of the step on or inside the south edge: from 47.3 with a step
    // of 0.5, at 47.5.
    for (double lat = std::ceil(fr.south() / step) * step; lat <= fr.north(); lat += step) {
        out += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", kLeft, fr.y(lat),
                      kLeft + fr.width(), fr.y(lat));
        out += format("<text class=\"grid-label\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", kLeft - 6,
                      fr.y(lat) + 4, xml(degrees_label(lat, step, 'N', 'S')).c_str());
    }
    for (double lon = std::ceil(fr.west() / step) * step; lon <= fr.east(); lon += step) {
        out += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", fr.x(lon), kTop, fr.x(lon),
                      kTop + fr.height());
        // Unwrapped longitudes can pass 180, so the label is turned back: 181 is written as 179°W.
        out += format("<text class=\"grid-label\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n",
                      fr.x(lon), kTop + fr.height() + 16,
                      xml(degrees_label(lon > 180 ? lon - 360 : lon, step, 'E', 'W')).c_str());
    }
    out += "</g>\n";
}

void scale_bar(std::string& out, const Frame& fr) {
    // A round length of at least a sixth of the map's width and, as neighbouring steps differ by
    // at most a factor of two, no more than about a third. A map 333 km wide gives 55.6, so the
    // bar stands for 100 km.
    const double km = nice_step(fr.width() / fr.px_per_km(), 6);
    const double len = km * fr.px_per_km();
    const double x = kLeft, y = kTop + fr.height() + 40;
    out += "<g class=\"scale\">\n";
    out += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"6\" class=\"scale-bar\"/>\n", x, y, len);
    // Drawn over the first half of the light bar, so that the middle can be read off too.
    out += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"6\" class=\"scale-half\"/>\n", x, y, len / 2);
    out += format("<text x=\"%.1f\" y=\"%.1f\">0</text>\n", x, y + 20);
    out += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g km</text>\n", x + len, y + 20, km);
    out += "</g>\n";
}

// The kind's name doubles as its CSS class, so the selectors in kStyle have to agree with
// kind_name().
std::string classes(const Feature& f) { return std::string(kind_name(f.kind)) + (f.excluded ? " excluded" : ""); }

// The tooltip, as a child element to be placed inside the shape it describes. It is already
// escaped, so callers insert it as it is. The key's sample features have no record and get no
// tooltip.
std::string title(const Feature& f) {
    if (f.record.empty()) return "";
    return "<title>" + xml(f.record + ": " + f.detail + (f.excluded ? " (left out by remove.lst)" : "")) +
           "</title>";
}

// The record's marker at the pixel x, y.
void marker(std::string& out, const Feature& f, double x, double y) {
    const std::string c = classes(f);
    switch (f.kind) {
        case Kind::airport:
            out += format("<circle class=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"6\">%s</circle>\n", c.c_str(), x, y,
                          title(f).c_str());
            break;
        case Kind::vor: {
            std::string hexagon;
            for (int k = 0; k < 6; ++k)
                hexagon += format("%s%.1f,%.1f", k ? " " : "", x + 6 * std::cos(k * kPi / 3),
                                  y + 6 * std::sin(k * kPi / 3));
            out += format("<polygon class=\"%s\" points=\"%s\">%s</polygon>\n", c.c_str(), hexagon.c_str(),
                          title(f).c_str());
            out += format("<circle class=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"1.5\"/>\n", c.c_str(), x, y);
            break;
        }
        case Kind::ndb:
            out += format("<circle class=\"%s\" cx=\"%.1f\" cy=\"%.1f\" r=\"5\">%s</circle>\n", c.c_str(), x, y,
                          title(f).c_str());
            out += format("<circle class=\"%s dot\" cx=\"%.1f\" cy=\"%.1f\" r=\"1.5\"/>\n", c.c_str(), x, y);
            break;
        case Kind::point:
            out += format("<rect class=\"%s\" x=\"%.1f\" y=\"%.1f\" width=\"6\" height=\"6\">%s</rect>\n", c.c_str(),
                          x - 3, y - 3, title(f).c_str());
            break;
        case Kind::atis:
            out += format("<polygon class=\"%s\" points=\"%.1f,%.1f %.1f,%.1f %.1f,%.1f\">%s</polygon>\n", c.c_str(),
                          x, y - 6, x + 5, y + 4, x - 5, y + 4, title(f).c_str());
            break;
        default:
            break;
    }
}

// Where a label goes, beside its record's marker: its offset to the text's
// baseline and its anchor.
struct LabelSpot {
    // Pixels from the marker's centre, with dy positive downwards.
    double dx, dy;
    const char* anchor;
};

// The kind's own spot first, then the others around the marker.
std::array<LabelSpot, 9> label_spots(Kind kind) {
    LabelSpot own{8, 4, "start"};
    switch (kind) {
        case Kind::vor: own = {8, -8, "start"}; break;
        case Kind::ndb: own = {8, 12, "start"}; break;
        case Kind::atis: own = {-8, 14, "end"}; break;
        case Kind::point: own = {6, -6, "start"}; break;
        default: break;
    }
    return {own,
            LabelSpot{8, 4, "start"},
            LabelSpot{8, -8, "start"},
            LabelSpot{8, 16, "start"},
            LabelSpot{-8, 4, "end"},
            LabelSpot{-8, -8, "end"},
            LabelSpot{-8, 16, "end"},
            LabelSpot{0, -10, "middle"},
            LabelSpot{0, 20, "middle"}};
}

// A rectangle in pixels, with top smaller than bottom. Boxes that only touch do not overlap, so a
// point record's label, starting 6 pixels from the centre, is clear of its own marker's box.
struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool within(const Box& o) const {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

// Roughly how wide a text of the map's font is, in pixels.
double text_width(const std::string& text, double font_px = 11) {
    std::size_t characters = 0;
    // Continuation bytes have the top bits 10 and are skipped, so a character of several bytes
    // counts once.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // UTF-8 lead bytes
    // Takes 0.62 of the font size as an average character width: four characters at 11 pixels come
    // to about 27.
    return static_cast<double>(characters) * font_px * 0.62;
}

// How far the key and the area list reach, right and down.
struct Extent {
    double right = 0, bottom = 0;
};

Extent legend(std::string& out, const Frame& fr, const PackageMap& map, std::size_t labels_left_out) {
    const double x = kLeft + fr.width() + 30;
    double y = kTop + 10;
    Extent extent{x + kLegendWidth - 30, y};
    const auto reach = [&](double left, const std::string& text, double font_px = 11) {
        extent.right = std::max(extent.right, left + text_width(text, font_px));
    };
    out += "<g class=\"legend\">\n";
    out += format("<text class=\"legend-head\" x=\"%.1f\" y=\"%.1f\">Key</text>\n", x, y);
    struct Row {
        Kind kind;
        const char* text;
    };
    for (const Row& row : {Row{Kind::airport, "airport, runways to scale"}, Row{Kind::vor, "VOR, 40 NM range"},
                           Row{Kind::ndb, "NDB, its range"}, Row{Kind::point, "point record"},
                           Row{Kind::object, "scenery object"}, Row{Kind::atis, "ATIS"}}) {
        y += 22;
        Feature f;
        f.kind = row.kind;
        if (row.kind == Kind::object) {
            out += format("<rect class=\"object\" x=\"%.1f\" y=\"%.1f\" width=\"12\" height=\"8\"/>\n", x - 6, y - 4);
        } else {
            marker(out, f, x, y);
        }
        out += format("<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", x + 14, y + 4, row.text);
    }
    y += 22;
    out += format("<circle class=\"airport excluded\" cx=\"%.1f\" cy=\"%.1f\" r=\"5\"/>\n", x, y);
    out += format("<text x=\"%.1f\" y=\"%.1f\">left out by remove.lst</text>\n", x + 14, y + 4);
    if (labels_left_out > 0) {
        // Labels never meet: those with no room beside their marker are
        // counted here, and their records keep their tooltips.
        const std::string text = format("%zu label%s left out: no room", labels_left_out, labels_left_out == 1 ? "" : "s");
        y += 22;
        out += format("<text class=\"labels-left-out\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", x, y + 4, text.c_str());
        reach(x, text);
    }
    bool head = false;
    for (const Feature& f : map.features) {
        if (f.kind != Kind::geo_area) continue;
        if (!head) {
            y += 34;
            out += format("<text class=\"legend-head\" x=\"%.1f\" y=\"%.1f\">Geographic areas</text>\n", x, y);
            head = true;
        }
        y += 20;
        out += format("<text class=\"area\" x=\"%.1f\" y=\"%.1f\">%s%s</text>\n", x, y, xml(f.label).c_str(),
                      title(f).c_str());
        reach(x, f.label, 12);
        for (const std::string& entry : f.entries) {
            y += 16;
            out += format("<text class=\"area-entry\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", x + 10, y,
                          xml(entry).c_str());
            reach(x + 10, entry);
        }
    }
    out += "</g>\n";
    extent.bottom = y + 6;  // below the last line's descenders
    return extent;
}

// The boxes taken on the map, found by the cells of a grid they cover, so
// that asking whether a box meets one costs the boxes near it, not all.
class TakenBoxes {
public:
    TakenBoxes(const Box& area, double cell)
        : area_(area), cell_(cell), columns_(cells_across(area.right - area.left)),
          rows_(cells_across(area.bottom - area.top)), cells_(columns_ * rows_) {}

    void add(const Box& b) {
        const std::uint32_t index = static_cast<std::uint32_t>(boxes_.size());
        boxes_.push_back(b);
        for_cells(b, [&](std::vector<std::uint32_t>& cell) {
            cell.push_back(index);
            return false;
        });
    }

    bool meets(const Box& b) {
        return for_cells(b, [&](std::vector<std::uint32_t>& cell) {
            return std::any_of(cell.begin(), cell.end(), [&](std::uint32_t i) { return boxes_[i].overlaps(b); });
        });
    }

private:
    std::size_t cells_across(double pixels) const {
        return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(pixels / cell_)));
    }
    std::size_t cell_of(double offset, std::size_t count) const {
        const double c = std::floor(offset / cell_);
        return c <= 0 ? 0 : std::min(static_cast<std::size_t>(c), count - 1);
    }
    // Calls `visit` on each cell the box covers (boxes beyond the area in
    // its edge cells) until it returns true.
    template <typename Visit>
    bool for_cells(const Box& b, Visit visit) {
        const std::size_t c0 = cell_of(b.left - area_.left, columns_), c1 = cell_of(b.right - area_.left, columns_);
        const std::size_t r0 = cell_of(b.top - area_.top, rows_), r1 = cell_of(b.bottom - area_.top, rows_);
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                if (visit(cells_[r * columns_ + c])) return true;
        return false;
    }

    Box area_;
    double cell_;
    std::size_t columns_, rows_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<Box> boxes_;
};

// Each label at the first spot beside its marker that stays inside the map
// and clear of the markers and the labels placed before it; a label with no
// such spot is left out, so that no two labels ever meet. Returns how many
// were left out.
std::size_t place_labels(std::string& out, const Frame& fr, const PackageMap& map) {
    const Box frame{kLeft, kTop, kLeft + fr.width(), kTop + fr.height()};
    constexpr double kCell = 32;  // pixels: about a label's width
    TakenBoxes taken(frame, kCell);
    // A marker on the very pixel of another takes no more room.
    std::unordered_set<std::uint64_t> marker_pixels;
    for (const Feature& f : map.features) {
        if (!f.located || f.kind == Kind::runway || f.kind == Kind::object) continue;
        const double x = fr.x(f.at.lon), y = fr.y(f.at.lat);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const Box box{x - 6, y - 6, x + 6, y + 6};
        if (!box.overlaps(frame)) continue;
        const auto px = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::lround(x)));
        const auto py = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::lround(y)));
        if (marker_pixels.insert(px << 32 | py).second) taken.add(box);
    }
    std::size_t left_out = 0;
    for (const Feature& f : map.features) {
        // Runways and objects show their airport's identifier only in their tooltips.
        if (!f.located || f.label.empty() || f.kind == Kind::runway || f.kind == Kind::object) continue;
        const double mx = fr.x(f.at.lon), my = fr.y(f.at.lat), w = text_width(f.label);
        const auto box_at = [&](const LabelSpot& s) {
            const double left = std::string_view(s.anchor) == "start"  ? mx + s.dx
                                : std::string_view(s.anchor) == "end" ? mx + s.dx - w
                                                                      : mx + s.dx - w / 2;
            return Box{left, my + s.dy - 9, left + w, my + s.dy + 3};
        };
        std::optional<LabelSpot> spot;
        for (const LabelSpot& s : label_spots(f.kind)) {
            const Box box = box_at(s);
            if (box.within(frame) && !taken.meets(box)) {
                spot = s;
                break;
            }
        }
        if (!spot) {
            ++left_out;
            continue;
        }
        taken.add(box_at(*spot));
        out += format("<text class=\"label%s\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\">%s</text>\n",
                      f.excluded ? " excluded" : "", mx + spot->dx, my + spot->dy, spot->anchor, xml(f.label).c_str());
    }
    return left_out;
}

// Order matters, as the later of two equally specific rules wins. ".excluded" follows the kinds to
// override their colours, and the second ".airport" and ".range" rules follow it to keep airports
// and range circles hollow. Rules naming two classes, such as ".runway.excluded", outrank single
// ones wherever they stand.
const char* const kStyle =
    "<style>\n"
    "text { font-family: DejaVu Sans, Verdana, sans-serif; font-size: 11px; fill: #222; }\n"
    ".title { font-size: 16px; font-weight: bold; }\n"
    ".grid line { stroke: #c8d4e0; stroke-width: 0.6; }\n"
    ".grid-label { fill: #6a7a8a; font-size: 10px; }\n"
    ".bounds { fill: none; stroke: #6a8caf; stroke-width: 1; stroke-dasharray: 6 3; }\n"
    ".range { fill: none; stroke-width: 0.8; stroke-dasharray: 4 3; }\n"
    ".range.vor { stroke: #2a6fb0; stroke-opacity: 0.5; }\n"
    ".range.ndb { stroke: #9a4fb0; }\n"
    ".airport { fill: #fff; stroke: #1a3d6b; stroke-width: 2; }\n"
    ".runway { fill: #333; stroke: #111; stroke-width: 0.3; }\n"
    ".vor { fill: #d8e8f8; stroke: #2a6fb0; stroke-width: 1.5; }\n"
    ".ndb { fill: #f0e0f8; stroke: #9a4fb0; stroke-width: 1.5; }\n"
    ".ndb.dot { fill: #9a4fb0; }\n"
    ".point { fill: #e09a2a; stroke: #8a5a10; stroke-width: 1; }\n"
    ".object { fill: #e8b04a; fill-opacity: 0.6; stroke: #a06a10; stroke-width: 1; }\n"
    ".atis { fill: #4ab04a; stroke: #1a6a1a; stroke-width: 1; }\n"
    ".excluded { fill: #ccc; stroke: #999; fill-opacity: 0.6; }\n"
    ".airport { fill: none; }\n"
    ".range, .range.excluded { fill: none; }\n"
    ".range.excluded { stroke: #aaa; }\n"
    ".runway.excluded { fill: #aaa; stroke: #999; }\n"
    ".label { font-size: 11px; fill: #1a2a3a; }\n"
    ".label.excluded { fill: #999; font-style: italic; }\n"
    ".legend-head { font-weight: bold; font-size: 12px; }\n"
    ".area { font-weight: bold; }\n"
    ".area-entry { fill: #555; }\n"
    ".scale-bar { fill: #fff; stroke: #222; stroke-width: 1; }\n"
    ".scale-half { fill: #222; }\n"
    "</style>\n";

}  // namespace

std::string svg_map(const PackageMap& map) {
    const Frame fr(map);
    std::string labels;
    const std::size_t labels_left_out = place_labels(labels, fr, map);
    // The key and the area list decide the picture's size as much as the map.
    std::string key;
    const Extent extent = legend(key, fr, map, labels_left_out);
    const double width = std::max(kLeft + fr.width() + kLegendWidth, extent.right + 20);
    const double height = std::max(kTop + fr.height() + kBottom, extent.bottom + 20);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">\n", width,
        height, width, height);
    out += kStyle;
    out += format("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"#ffffff\"/>\n", width, height);
    out += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#f4f8fb\" stroke=\"#8aa\"/>\n",
                  kLeft, kTop, fr.width(), fr.height());
    out += format("<text class=\"title\" x=\"%.1f\" y=\"%.1f\">%s</text>\n", kLeft, kTop - 18,
                  xml(map.name + ".zeb").c_str());
    out += format("<clipPath id=\"map-area\"><rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"/></clipPath>\n",
                  kLeft, kTop, fr.width(), fr.height());
    grid(out, fr);
    out += "<g clip-path=\"url(#map-area)\">\n";
    if (map.bounds) {
        // Across the meridian too: the frame draws the east edge a turn on.
        const auto& [sw, ne] = *map.bounds;
        const double across = fr.x(ne.lon) - fr.x(sw.lon);
        if (across > 0)
            out += format("<rect class=\"bounds\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"><title>the "
                          "package's area bounds</title></rect>\n",
                          fr.x(sw.lon), fr.y(ne.lat), across, fr.y(sw.lat) - fr.y(ne.lat));
    }
    // Ranges first, then areas, runways and markers, labels on top.
    for (const Feature& f : map.features)
        if (f.located && f.range_km > 0)
            out += format("<circle class=\"range %s\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\"/>\n", classes(f).c_str(),
                          fr.x(f.at.lon), fr.y(f.at.lat), f.range_km * fr.px_per_km());
    for (const Feature& f : map.features)
        if (f.located && !f.outline.empty())
            out += format("<polygon class=\"%s\" points=\"%s\">%s</polygon>\n", classes(f).c_str(),
                          points(fr, f.outline).c_str(), title(f).c_str());
    for (const Feature& f : map.features)
        if (f.located) marker(out, f, fr.x(f.at.lon), fr.y(f.at.lat));
    out += labels;
    out += "</g>\n";
    scale_bar(out, fr);
    out += key;
    return out + "</svg>\n";
}

}  // namespace zeb::map
