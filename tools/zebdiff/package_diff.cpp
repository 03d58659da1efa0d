#include "tools/zebdiff/package_diff.hpp"

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <langinfo.h>
#include <map>
#include <optional>
#include <type_traits>

#include "converter/records/units.hpp"
#include "platform/shown_text.hpp"
#include "platform/text.hpp"

namespace zeb::diff {

Style style_for_locale() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return {"\u2192", "\u00B0"};
    return {};
}

double distance_km(double lat1, double lon1, double lat2, double lon2) {
    return great_circle_metres(lat1, lon1, lat2, lon2) / 1000;
}

namespace {

// One field: its name, what tells two values apart exactly, and how it is
// shown in its unit.
struct FieldValue {
    std::string name;
    std::string key;
    std::string shown;
};

std::string text_shown(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    // Appended piece by piece: a C string before a temporary string makes
    // GCC 12 warn of a false -Wrestrict overlap at -O3.
    std::string out = "\"";
    out += shown_text(bytes.substr(0, nul == std::string_view::npos ? bytes.size() : nul));
    return out += '"';
}

std::string hex_bytes(const std::uint8_t* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += format(i ? " %02X" : "%02X", p[i]);
    return out;
}

std::string degrees_text(double d, const Style& style) { return format("%.5f%s", d, style.degree); }

// The fields of a record through its one field list, each shown in its unit.
class Collect {
public:
    Collect(std::vector<FieldValue>& out, const Style& style) : out_(out), style_(style) {}

    template <typename T>
    void number(const Field<T>& f, T value, Note note = Note::none) {
        const std::string n = std::to_string(value);
        const char* unit = note == Note::feet_in_metres ? " ft" : note == Note::metres ? " m" : "";
        add(f.name, n, n + unit);
    }
    template <typename T>
    void hex(const Field<T>& f, T value, Note = Note::none) {
        add(f.name, std::to_string(value), format("0x%llX", static_cast<unsigned long long>(value)));
    }
    void angle(const Field<std::int32_t>& f, std::int32_t value, Angle angle) {
        add(f.name, std::to_string(value), degrees_text(angle_degrees(angle, value), style_));
    }
    void degrees(const Field<double>& f, double value) {
        add(f.name, format("%.17g", value), format("%.6f%s", value, style_.degree));
    }
    void frequency(const Field<std::int16_t>& f, std::int16_t value) {
        const int v = value < 0 ? -value : value;
        add(f.name, std::to_string(value), format("%s%d.%02d MHz", value < 0 ? "-" : "", v / 100, v % 100));
    }
    void ndb_frequency(const Field<std::uint16_t>& f, std::uint16_t bcd, const Field<std::uint8_t>&, std::uint8_t ext) {
        const std::optional<double> khz = ndb_frequency_khz({bcd, ext});
        add(f.name, format("%u/%u", bcd, ext), khz ? format("%.1f kHz", *khz) : format("0x%04X 0x%02X", bcd, ext));
    }
    template <typename T>
    void count(const Field<T>&, const std::optional<T>&) {}  // follows from what comes after
    void text(const Field<Text>& f, const std::string& text) { add(f.name, text, text_shown(text)); }
    template <std::size_t N>
    void text(const Field<Text>& f, const std::array<std::uint8_t, N>& bytes) {
        const std::string s(bytes.begin(), bytes.end());
        add(f.name, s, text_shown(s));
    }
    template <std::size_t N>
    void bytes(const Field<Raw>& f, const std::array<std::uint8_t, N>& bytes) {
        const std::string s = hex_bytes(bytes.data(), N);
        add(f.name, s, s);
    }
    void codes(const Field<Raw>& f, const std::array<std::uint8_t, 4>& codes) { bytes(f, codes); }
    void heading(const Field<std::uint16_t>& f, std::uint16_t value) { hex(f, value); }
    void longitude_within(const Field<std::uint32_t>& f, std::uint32_t value) { hex(f, value); }
    template <std::size_t N>
    void longitude_within(const Field<Raw>& f, const std::array<std::uint8_t, N>& value) {
        bytes(f, value);
    }

private:
    void add(const char* name, std::string key, std::string shown) {
        out_.push_back({name, std::move(key), std::move(shown)});
    }
    std::vector<FieldValue>& out_;
    const Style& style_;
};

// The package record within the package writer's, which adds what follows
// it (runways, entries, the text).
template <typename R>
const auto& record_part(const R& r) {
    if constexpr (std::is_base_of_v<AirportRecord, R>) return static_cast<const AirportRecord&>(r);
    else if constexpr (std::is_base_of_v<GeoAreaHeader, R>) return static_cast<const GeoAreaHeader&>(r);
    else if constexpr (std::is_base_of_v<AtisRecord, R>) return static_cast<const AtisRecord&>(r);
    else return r;
}

template <typename R>
std::vector<FieldValue> fields_of(const R& record, const Style& style) {
    std::vector<FieldValue> out;
    Collect c(out, style);
    visit_fields(c, record_part(record));
    return out;
}

// "name old -> new" for each field that differs.
std::vector<std::string> field_changes(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b,
                                       const Style& style, const std::string& prefix = "") {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].key != b[i].key)
            out.push_back(prefix + a[i].name + " " + a[i].shown + " " + style.arrow + " " + b[i].shown);
    return out;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

std::string trimmed_ident(const std::string& ident) { return std::string(trimmed_field(ident)); }

struct Place {
    double latitude, longitude;
};

// What a kind of record is matched by and how it is named.
template <typename R>
struct Kind {
    std::function<std::string(const R&)> ident;  // matched with the position within 5 km; none: by key
    std::function<std::string(const R&)> key;    // exact: the records' place
    std::function<Place(const R&)> place;
    std::function<std::string(const R&)> who;
    std::function<std::vector<std::string>(const R&, const R&)> changes;
};

// Records with an identifier match one of the same identifier, or one
// without (BGL files hold no airport's), nearest within 5 km; records
// without match any nearest within 5 km; the others match by their key.
template <typename R>
void compare_records(const std::vector<R>& a, const std::vector<R>& b, const Kind<R>& kind, const Style& style,
                     std::vector<std::string>& out) {
    std::vector<std::optional<std::size_t>> match(a.size());
    std::vector<bool> taken(b.size(), false);
    std::multimap<std::string, std::size_t> by_key;
    // Latitude cells a little wider than one record's reach, for the records
    // compared by distance: a record's match lies in its cell or the next.
    constexpr double kCell = 0.05;
    static_assert(kCell * kPi / 180 * kEarthRadiusMetres >= kSameRecordMetres);
    const auto cell = [&](const R& r) { return static_cast<long>(std::floor(kind.place(r).latitude / kCell)); };
    std::multimap<long, std::size_t> by_cell;
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (!kind.ident) by_key.emplace(kind.key(b[j]), j);
        else by_cell.emplace(cell(b[j]), j);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::optional<std::size_t> best;
        if (!kind.ident) {
            const auto [from, to] = by_key.equal_range(kind.key(a[i]));
            for (auto it = from; it != to && !best; ++it)
                if (!taken[it->second]) best = it->second;
        } else {
            const std::string ident = kind.ident(a[i]);
            const Place p = kind.place(a[i]);
            double best_km = 0;
            const long c = cell(a[i]);
            for (auto it = by_cell.lower_bound(c - 1); it != by_cell.end() && it->first <= c + 1; ++it) {
                const std::size_t j = it->second;
                if (taken[j]) continue;
                const std::string other = kind.ident(b[j]);
                if (!ident.empty() && !other.empty() && other != ident) continue;
                const Place q = kind.place(b[j]);
                const double km = distance_km(p.latitude, p.longitude, q.latitude, q.longitude);
                if (km <= kSameRecordMetres / 1000 && (!best || km < best_km)) {
                    best = j;
                    best_km = km;
                }
            }
        }
        if (best) {
            taken[*best] = true;
            match[i] = best;
        }
    }
    const auto at = [&](const R& r) {
        const Place p = kind.place(r);
        return " at " + degrees_text(p.latitude, style) + " " + degrees_text(p.longitude, style);
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!match[i]) {
            out.push_back(kind.who(a[i]) + " removed");
            continue;
        }
        const std::vector<std::string> changes = kind.changes(a[i], b[*match[i]]);
        if (!changes.empty()) out.push_back(kind.who(a[i]) + ": " + joined(changes, ", "));
    }
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!taken[j])
            out.push_back(kind.who(b[j]) + " added" + (kind.ident && !kind.ident(b[j]).empty() ? at(b[j]) : ""));
}

// Sub-records (runways, entries) matched by a key, numbered from 1 in
// their own list.
template <typename R>
std::vector<std::string> compare_list(const std::vector<R>& a, const std::vector<R>& b, const char* name,
                                      const std::function<std::string(const R&)>& key, const Style& style) {
    std::vector<std::string> out;
    std::vector<bool> taken(b.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::optional<std::size_t> m;
        for (std::size_t j = 0; j < b.size() && !m; ++j)
            if (!taken[j] && key(a[i]) == key(b[j])) m = j;
        if (!m) {
            out.push_back(format("%s %zu removed", name, i + 1));
            continue;
        }
        taken[*m] = true;
        for (std::string& c : field_changes(fields_of<R>(a[i], style), fields_of<R>(b[*m], style), style,
                                            format("%s %zu ", name, i + 1)))
            out.push_back(std::move(c));
    }
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!taken[j]) out.push_back(format("%s %zu added", name, j + 1));
    return out;
}

std::string place_key(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) out += format("%.17g ", v);
    return out;
}

}  // namespace

std::vector<std::string> package_differences(const pkg::Package& a, const pkg::Package& b, const Style& style) {
    std::vector<std::string> out;
    const auto with = [&](const char* who, std::vector<std::string> changes) {
        if (!changes.empty()) out.push_back(std::string(who) + ": " + joined(changes, ", "));
    };
    with("bounds", field_changes(fields_of(a.bounds, style), fields_of(b.bounds, style), style));
    with("VOR frequencies",
         field_changes(fields_of(a.vor_frequencies, style), fields_of(b.vor_frequencies, style), style));

    Kind<pkg::Airport> airports;
    airports.ident = [](const pkg::Airport& r) { return trimmed_ident(r.ident); };
    airports.place = [](const pkg::Airport& r) {
        return Place{metre_latitude(r.latitude), longitude32_degrees(r.longitude)};
    };
    airports.who = [&](const pkg::Airport& r) {
        const std::string ident = trimmed_ident(r.ident);
        if (!ident.empty()) return "airport " + shown_text(ident);
        const Place p = airports.place(r);
        return "airport at " + degrees_text(p.latitude, style) + " " + degrees_text(p.longitude, style);
    };
    airports.changes = [&](const pkg::Airport& x, const pkg::Airport& y) {
        std::vector<std::string> c = field_changes(fields_of<AirportRecord>(x, style), fields_of<AirportRecord>(y, style), style);
        for (std::string& r : compare_list<pkg::Runway>(
                 x.runways, y.runways, "runway",
                 [](const pkg::Runway& w) { return format("%d %d", w.latitude, w.longitude); }, style))
            c.push_back(std::move(r));
        return c;
    };
    compare_records(a.airports, b.airports, airports, style, out);

    const auto beacon = [&](const char* name, auto sample) {
        using R = decltype(sample);
        Kind<R> k;
        k.ident = [](const R& r) { return trimmed_ident(r.ident); };
        k.place = [](const R& r) { return Place{beacon_latitude(r.latitude), longitude24_degrees(r.longitude)}; };
        k.who = [name](const R& r) { return std::string(name) + " " + shown_text(trimmed_ident(r.ident)); };
        k.changes = [&style](const R& x, const R& y) { return field_changes(fields_of(x, style), fields_of(y, style), style); };
        return k;
    };
    compare_records(a.vors, b.vors, beacon("VOR", pkg::Vor{}), style, out);
    compare_records(a.ndbs, b.ndbs, beacon("NDB", pkg::Ndb{}), style, out);

    // Records known by their place alone.
    const auto at_place = [&](const char* name, auto sample, auto place) {
        using R = decltype(sample);
        Kind<R> k;
        k.place = place;
        k.key = [place](const R& r) {
            const Place p = place(r);
            return place_key({p.latitude, p.longitude});
        };
        k.who = [&style, name, place](const R& r) {
            const Place p = place(r);
            return std::string(name) + " at " + degrees_text(p.latitude, style) + " " + degrees_text(p.longitude, style);
        };
        k.changes = [&style](const R& x, const R& y) { return field_changes(fields_of(x, style), fields_of(y, style), style); };
        return k;
    };
    compare_records(a.points, b.points,
                    at_place("point record", pkg::Point{},
                             [](const pkg::Point& p) {
                                 return Place{beacon_latitude(p.latitude), longitude24_degrees(p.longitude())};
                             }),
                    style, out);

    Kind<pkg::SceneryObject> objects = at_place("scenery object", pkg::SceneryObject{}, [](const pkg::SceneryObject& o) {
        return Place{o.lower_latitude, o.lower_longitude};
    });
    objects.key = [](const pkg::SceneryObject& o) {
        return place_key({o.lower_latitude, o.lower_longitude, o.upper_latitude, o.upper_longitude});
    };
    compare_records(a.objects, b.objects, objects, style, out);

    Kind<pkg::GeoArea> areas;
    areas.key = [](const pkg::GeoArea& g) { return std::string(g.name.begin(), g.name.end()); };
    areas.who = [](const pkg::GeoArea& g) {
        return "geo area " + text_shown(std::string_view(reinterpret_cast<const char*>(g.name.data()), g.name.size()));
    };
    areas.changes = [&](const pkg::GeoArea& x, const pkg::GeoArea& y) {
        std::vector<std::string> c =
            field_changes(fields_of<GeoAreaHeader>(x, style), fields_of<GeoAreaHeader>(y, style), style);
        for (std::string& e : compare_list<pkg::GeoEntry>(
                 x.entries, y.entries, "entry",
                 [](const pkg::GeoEntry& e) { return std::string(e.data.begin(), e.data.end()); }, style))
            c.push_back(std::move(e));
        return c;
    };
    compare_records(a.geo_areas, b.geo_areas, areas, style, out);

    Kind<pkg::Atis> atis = at_place("ATIS entry", pkg::Atis{}, [](const pkg::Atis& r) {
        return Place{beacon_latitude(r.latitude), longitude24_degrees(r.longitude())};
    });
    atis.changes = [&](const pkg::Atis& x, const pkg::Atis& y) {
        std::vector<std::string> c = field_changes(fields_of<AtisRecord>(x, style), fields_of<AtisRecord>(y, style), style);
        if (x.stored_length() != y.stored_length())
            c.push_back(format("length %u %s %u", x.stored_length(), style.arrow, y.stored_length()));
        if (x.text != y.text) c.push_back("text " + text_shown(x.text) + " " + style.arrow + " " + text_shown(y.text));
        return c;
    };
    compare_records(a.atis, b.atis, atis, style, out);

    // A count that says other than its records do (an empty NDB section
    // stands in the beacon file only with a count that is not 0).
    pkg::for_each_section(a, [&](const SectionInfo& s, const auto& count, const auto& records) {
        pkg::for_each_section(b, [&](const SectionInfo& t, const auto& other_count, const auto& other_records) {
            if (s.section != t.section || records.size() != other_records.size()) return;
            const std::int16_t x = pkg::count_of(count, records), y = pkg::count_of(other_count, other_records);
            if (x != y) out.push_back(format("%s count %d %s %d", s.name, x, style.arrow, y));
        });
    });
    return out;
}

}  // namespace zeb::diff
