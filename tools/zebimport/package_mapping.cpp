#include "tools/zebimport/package_mapping.hpp"

#include <algorithm>
#include <cmath>

#include "converter/records/bgl_records.hpp"
#include "converter/records/units.hpp"
#include "platform/utf8.hpp"
#include "tools/zebimport/record_units.hpp"
#include "tools/zebimport/runway_geometry.hpp"

namespace zeb::import {

namespace {

constexpr std::size_t kMostRecords = 32767;  // a section's signed 16-bit count
constexpr std::int32_t kLowestVor = 10800, kHighestVor = 11795;  // channels 0 to 199

// The field's text: printable, at most `width` characters, and for an
// identifier padded with spaces to five as remove.lst's entries are.
std::string field_text(const std::string& source, std::size_t width, bool pad, std::uint64_t& cut,
                       std::uint64_t* changed) {
    bool was_changed = false;
    std::string text = printable_ascii(source, was_changed);
    if (was_changed && changed) ++*changed;
    if (text.size() > width) {
        text.resize(width);
        ++cut;
    }
    if (pad) text.resize(width, ' ');
    return text;
}

// Where the records of the package lie, for its bounds.
class Extent {
public:
    explicit Extent(const std::optional<Region>& region) : region_(region) {}

    // A position as written, on the side of the meridian where its source
    // has it: a record at 180° is written as -180°, the same place, and
    // keeps its east edge at 180°.
    void add(double latitude, double written_longitude, double source_longitude) {
        const double longitude =
            written_longitude + 360.0 * std::round((source_longitude - written_longitude) / 360.0);
        if (empty_) {
            south_ = north_ = latitude;
            west_ = east_ = offset(longitude);
            empty_ = false;
            return;
        }
        south_ = std::min(south_, latitude);
        north_ = std::max(north_, latitude);
        west_ = std::min(west_, offset(longitude));
        east_ = std::max(east_, offset(longitude));
    }

    // The box of the records as written (each position read back from its
    // own field, whose rounding differs between 32-bit and 24-bit fields),
    // one unit wider on every side than their extremes rounded, so that
    // every record the package holds lies inside it; an edge at 180° stays
    // there.
    AreaBounds bounds() const {
        const auto widened = [](std::int32_t v, int by) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{v} + by, INT32_MIN, INT32_MAX));
        };
        const auto longitude = [](double degrees) {
            const double l = normal_longitude(degrees);
            return l >= 180.0 ? INT32_MAX : longitude32_of(l);
        };
        AreaBounds b;
        b.north = widened(metre_latitude_of(north_), 1);
        b.south = widened(metre_latitude_of(south_), -1);
        b.east = widened(longitude(east_), 1);
        b.west = widened(longitude(west_), -1);
        return b;
    }

private:
    // Longitudes counted from the region's west edge, so that a region
    // across the meridian keeps its order.
    double offset(double longitude) const {
        if (!region_ || !region_->crosses_meridian()) return longitude;
        return region_->west + region_->east_of_west(longitude);
    }

    std::optional<Region> region_;
    bool empty_ = true;
    double south_ = 0, north_ = 0, west_ = 0, east_ = 0;
};

// A displaced threshold as the package holds it: a source's negative one
// (some give them) is none.
std::int16_t displaced_feet(double feet, MappingCounts& counts) {
    if (feet >= 0) return feet_of(feet);
    ++counts.negative_displaced;
    return 0;
}

RunwayRecord runway_record(const ImportedAirport& a, const ImportedRunway& r, MappingCounts& counts) {
    RunwayRecord out;
    Position centre = a.position;
    std::optional<double> heading = r.heading_true;
    std::optional<double> length = r.length_ft;
    if (r.end1 && r.end2) {
        centre = midpoint(*r.end1, *r.end2);
        if (!heading) heading = bearing_degrees(centre, *r.end2);
        if (!length) length = distance_metres(*r.end1, *r.end2) / kMetresPerFoot;
    }
    if (!heading) heading = r.heading_from_name;
    out.latitude = metre_latitude_of(centre.latitude);
    out.longitude = longitude32_of(centre.longitude);
    out.feet = feet_of(r.elevation_ft.value_or(a.elevation_ft));
    out.field10 = heading_units_of(heading.value_or(0.0));
    out.length = feet_of(length.value_or(0.0));
    out.width = feet_of(r.width_ft);
    out.d1 = displaced_feet(r.displaced1_ft, counts);
    out.d2 = displaced_feet(r.displaced2_ft, counts);
    return out;
}

template <typename T>
void check_count(const std::vector<T>& records, const char* kind) {
    if (records.size() > kMostRecords)
        throw TooManyRecords("the region holds " + std::to_string(records.size()) + " " + kind + ", more than the " +
                             std::to_string(kMostRecords) + " a package holds: give smaller --bounds");
}

}  // namespace

std::string printable_ascii(const std::string& text, bool& changed) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        changed = true;
        out += '?';
        // One "?" for a whole UTF-8 character, or one cut short by the
        // end; one for each byte that begins none.
        i += decode_utf8(text, i).length;
    }
    return out;
}

MappedPackage map_package(ImportRun& run) {
    MappedPackage m;
    pkg::Package& p = m.package;
    MappingCounts& counts = m.counts;
    Extent extent(run.options().region);

    std::vector<ImportedAirport>& airports = run.airports();
    std::stable_sort(airports.begin(), airports.end(), [](const ImportedAirport& a, const ImportedAirport& b) {
        return a.position.latitude < b.position.latitude;
    });
    check_count(airports, "airports");
    for (const ImportedAirport& a : airports) {
        pkg::Airport out;
        out.ident = field_text(a.ident, kIdentWidth, true, counts.idents_cut, &counts.idents_changed);
        out.latitude = metre_latitude_of(a.position.latitude);
        out.longitude = longitude32_of(a.position.longitude);
        out.range = kAirportRange;
        extent.add(zeb::metre_latitude(out.latitude), zeb::longitude32_degrees(out.longitude), a.position.longitude);
        if (a.runways.size() > static_cast<std::size_t>(kMaxRunways))
            throw TooManyRecords("airport " + a.ident + " has " + std::to_string(a.runways.size()) +
                                 " runways, more than the " + std::to_string(kMaxRunways) + " an airport holds");
        for (const ImportedRunway& r : a.runways) {
            const RunwayRecord& written = out.runways.emplace_back(runway_record(a, r, counts));
            extent.add(zeb::metre_latitude(written.latitude), zeb::longitude32_degrees(written.longitude),
                       a.position.longitude);
        }
        m.airport_names.push_back(a.name);
        p.airports.push_back(std::move(out));
    }

    struct Vor {
        double latitude;
        pkg::Vor record;
    };
    std::vector<Vor> vors;
    std::vector<std::pair<double, pkg::Ndb>> ndbs;
    for (const ImportedBeacon& b : run.beacons()) {
        if (b.kind == BeaconKind::vor) {
            const std::int32_t f = hundredths_of_megahertz(b.frequency);
            if (f < kLowestVor || f > kHighestVor) {
                ++counts.vors_off_band;
                continue;
            }
            pkg::Vor v;
            v.latitude = beacon_latitude_of(b.position.latitude);
            v.longitude = longitude24_of(b.position.longitude);
            v.ident = field_text(b.ident, kIdentWidth, true, counts.idents_cut, &counts.idents_changed);
            v.name = field_text(b.name, kNameWidth, false, counts.names_cut, &counts.names_changed);
            v.frequency = static_cast<std::int16_t>(f);
            vors.push_back({b.position.latitude, v});
            extent.add(zeb::beacon_latitude(v.latitude), zeb::longitude24_degrees(v.longitude), b.position.longitude);
        } else {
            const std::optional<NdbFrequencyWords> words = ndb_frequency_of(b.frequency);
            if (!words) {
                ++counts.ndbs_off_band;
                continue;
            }
            pkg::Ndb n;
            n.frequency = words->bcd;
            n.frequency_ext = words->extension;
            n.latitude = beacon_latitude_of(b.position.latitude);
            n.longitude = longitude24_of(b.position.longitude);
            n.altitude = metres_of_feet(b.elevation_ft);
            n.range = ndb_range_of(b.range_nm.value_or(kNdbRangeNauticalMiles));
            n.ident = field_text(b.ident, kIdentWidth, true, counts.idents_cut, &counts.idents_changed);
            n.name = field_text(b.name, kNameWidth, false, counts.names_cut, &counts.names_changed);
            ndbs.push_back({b.position.latitude, n});
            extent.add(zeb::beacon_latitude(n.latitude), zeb::longitude24_degrees(n.longitude), b.position.longitude);
        }
    }
    // One frequency block per frequency, its VORs from south to north.
    std::stable_sort(vors.begin(), vors.end(), [](const Vor& a, const Vor& b) {
        if (a.record.frequency != b.record.frequency) return a.record.frequency < b.record.frequency;
        return a.latitude < b.latitude;
    });
    std::stable_sort(ndbs.begin(), ndbs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    check_count(vors, "VORs");
    check_count(ndbs, "NDBs");
    for (const Vor& v : vors) p.vors.push_back(v.record);
    for (auto& n : ndbs) p.ndbs.push_back(n.second);
    if (!p.vors.empty()) {
        p.vor_frequencies.lowest = p.vors.front().frequency;
        p.vor_frequencies.highest = p.vors.back().frequency;
    }
    p.bounds = extent.bounds();
    return m;
}

}  // namespace zeb::import
