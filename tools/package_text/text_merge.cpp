#include "tools/package_text/text_merge.hpp"

#include <optional>
#include <vector>

#include "converter/records/units.hpp"
#include "platform/text.hpp"
#include "tools/package_text/encodings.hpp"

namespace zeb::text {

namespace {

template <typename Text>
std::string ident_of(const Text& field) {
    return std::string(trimmed_field(std::string_view(field)));
}

struct Place {
    double latitude, longitude;
};

Place place_of(const pkg::Airport& a) { return {metre_latitude(a.latitude), longitude32_degrees(a.longitude)}; }
Place place_of(const VorRecord& v) { return {beacon_latitude(v.latitude), longitude24_degrees(v.longitude)}; }
Place place_of(const NdbRecord& n) { return {beacon_latitude(n.latitude), longitude24_degrees(n.longitude)}; }

std::string frequency_of(const pkg::Airport&) { return ""; }
std::string frequency_of(const VorRecord& v) { return megahertz(v.frequency); }
std::string frequency_of(const NdbRecord& n) {
    const std::string khz = ndb_kilohertz(n.frequency, n.frequency_ext);
    return khz.empty() ? format("0x%04X/0x%02X", n.frequency, n.frequency_ext) : khz;
}

bool same_frequency(const pkg::Airport&, const pkg::Airport&) { return true; }
bool same_frequency(const VorRecord& a, const VorRecord& b) { return a.frequency == b.frequency; }
bool same_frequency(const NdbRecord& a, const NdbRecord& b) {
    return a.frequency == b.frequency && a.frequency_ext == b.frequency_ext;
}

[[noreturn]] void mistake(const std::string& file, unsigned line, const std::string& what) {
    throw TextError(format("%s:%u: %s", file.c_str(), line, what.c_str()));
}

// Where a record goes among the others: airports and NDBs south to north,
// VORs by frequency, then south to north, as zebimport writes them, so that
// an edit keeps the text's bands.
template <typename Record>
std::size_t ordered_place(const std::vector<Record>& records, const Record& r) {
    const double lat = place_of(r).latitude;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if constexpr (std::is_same_v<Record, VorRecord>) {
            if (records[i].frequency > r.frequency ||
                (records[i].frequency == r.frequency && place_of(records[i]).latitude > lat))
                return i;
        } else {
            if (place_of(records[i]).latitude > lat) return i;
        }
    }
    return records.size();
}

// The one record of `records` that `matches` and lies within 5 km of the
// place when several match; none when none matches; a mistake when several
// match and none or several lie within 5 km.
template <typename Record, typename Matches>
std::optional<std::size_t> the_one(const std::vector<Record>& records, Matches matches, const Place* near,
                                   const std::string& file, unsigned line, const std::string& what) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (matches(records[i])) found.push_back(i);
    if (found.size() <= 1 && !near) return found.empty() ? std::nullopt : std::optional(found.front());
    if (found.empty()) return std::nullopt;
    std::vector<std::size_t> close;
    for (const std::size_t i : found) {
        const Place p = place_of(records[i]);
        if (!near || great_circle_metres(p.latitude, p.longitude, near->latitude, near->longitude) <= kSameRecordMetres)
            close.push_back(i);
    }
    if (close.size() == 1) return close.front();
    std::string list;
    for (const std::size_t i : found) {
        const Place p = place_of(records[i]);
        list += format("%s%.6g, %.6g", list.empty() ? "" : "; ", p.latitude, p.longitude);
    }
    mistake(file, line,
            format("%s matches %zu records of the texts before (at %s), and %s within 5 km of %s: give the "
                   "position of the one meant",
                   what.c_str(), found.size(), list.c_str(), close.empty() ? "none lies" : "several lie",
                   near ? format("%.6g, %.6g", near->latitude, near->longitude).c_str() : "it"));
}

template <typename Record>
void edit(std::vector<Record>& records, const std::vector<Record>& edits, const std::vector<unsigned>& lines,
          const std::string& file, const char* kind) {
    for (std::size_t k = 0; k < edits.size(); ++k) {
        const Record& e = edits[k];
        const std::string ident = ident_of(e.ident);
        const std::string what = format("[[%s]] %s%s%s", kind, ident.c_str(), frequency_of(e).empty() ? "" : " on ",
                                        frequency_of(e).c_str());
        const auto matches = [&](const Record& r) { return ident_of(r.ident) == ident && same_frequency(r, e); };
        std::size_t count = 0;
        for (const Record& r : records) count += matches(r);
        const Place at = place_of(e);
        const std::optional<std::size_t> replaced =
            the_one(records, matches, count > 1 ? &at : nullptr, file, lines.at(k), what);
        if (replaced) records.erase(records.begin() + static_cast<std::ptrdiff_t>(*replaced));
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(ordered_place(records, e)), e);
    }
}

template <typename Record>
void remove(std::vector<Record>& records, const Removal& r, const std::string& file, bool vor) {
    const auto matches = [&](const Record& record) {
        if (ident_of(record.ident) != r.ident) return false;
        if (!r.frequency) return true;
        if constexpr (std::is_same_v<Record, VorRecord>) {
            return megahertz_in_hundredths(*r.frequency) == record.frequency;
        } else if constexpr (std::is_same_v<Record, NdbRecord>) {
            const std::optional<NdbFrequencyWords> words = ndb_frequency_from_khz(*r.frequency);
            return words && words->bcd == record.frequency && words->extension == record.frequency_ext;
        } else {
            return true;
        }
    };
    const Place given{r.latitude.value_or(0), r.longitude.value_or(0)};
    const Place* near = r.latitude ? &given : nullptr;
    std::size_t count = 0;
    for (const Record& record : records) count += matches(record);
    const std::string what = format("[[remove]] of %s %s%s", r.kind.c_str(), r.ident.c_str(),
                                    r.frequency ? format(vor ? " on %.2f MHz" : " on %.1f kHz", *r.frequency).c_str() : "");
    if (count > 1 && !near)
        mistake(file, r.line,
                format("%s matches %zu records of the texts before: give its %sposition (latitude and longitude) to "
                       "name one",
                       what.c_str(), count, r.frequency || r.kind == "airport" ? "" : "frequency or its "));
    const std::optional<std::size_t> found = the_one(records, matches, near, file, r.line, what);
    if (!found) mistake(file, r.line, what + " matches no record of the texts before");
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(*found));
}

}  // namespace

void apply_edits(PackageText& base, const PackageText& text, const TextEdits& edits, const std::string& file) {
    pkg::Package& p = base.package;
    const pkg::Package& e = text.package;
    if (edits.has_bounds) p.bounds = e.bounds;
    if (edits.has_frequencies) p.vor_frequencies = e.vor_frequencies;
    for (const Removal& r : edits.removals) {
        if (r.kind == "airport") remove(p.airports, r, file, false);
        else if (r.kind == "vor") remove(p.vors, r, file, true);
        else remove(p.ndbs, r, file, false);
    }
    edit(p.airports, e.airports, edits.airport_lines, file, "airport");
    edit(p.vors, e.vors, edits.vor_lines, file, "vor");
    edit(p.ndbs, e.ndbs, edits.ndb_lines, file, "ndb");
    p.points.insert(p.points.end(), e.points.begin(), e.points.end());
    p.objects.insert(p.objects.end(), e.objects.begin(), e.objects.end());
    p.geo_areas.insert(p.geo_areas.end(), e.geo_areas.begin(), e.geo_areas.end());
    p.atis.insert(p.atis.end(), e.atis.begin(), e.atis.end());
}

}  // namespace zeb::text
