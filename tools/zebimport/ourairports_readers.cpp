// The OurAirports files: airports.csv, runways.csv and navaids.csv, each
// field found by its column's name.
#include <algorithm>
#include <cmath>

#include "platform/text.hpp"
#include "tools/zebimport/csv_rows.hpp"
#include "tools/zebimport/source_readers.hpp"
#include "tools/zebimport/words.hpp"

namespace zeb::import {

namespace {

// The columns of one file by name; a column the header lacks reads empty.
class Columns {
public:
    Columns(const std::vector<std::string>& header) : header_(header) {}
    int operator[](const char* name) const {
        const auto it = std::find(header_.begin(), header_.end(), name);
        return it == header_.end() ? -1 : static_cast<int>(it - header_.begin());
    }

private:
    const std::vector<std::string>& header_;
};

const std::string& field(const std::vector<std::string>& row, int column) {
    static const std::string kEmpty;
    return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[column] : kEmpty;
}

std::string_view trimmed(const std::string& s) { return Words(s).rest(); }

std::optional<double> number_in(const std::vector<std::string>& row, int column) {
    return number(trimmed(field(row, column)));
}

bool valid_position(double latitude, double longitude) {
    return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

// Reads the rows after the header, handing each to the function; a quote
// left open at the end of the file is one unreadable row.
template <typename F>
void each_row(OpenedSource& source, ImportRun& run, F&& f) {
    std::vector<std::string> row;
    bool open_quote = false;
    std::uint64_t line = 0;
    while (next_csv_row(*source.lines, row, open_quote, &line)) {
        if (open_quote) {
            run.unreadable(*source.lines, line, "a quoted field that the file ends inside");
            break;
        }
        if (row.size() == 1 && trimmed(row[0]).empty()) continue;
        if (row.size() != source.columns.size()) {
            run.unreadable(*source.lines, line,
                           "a row of " + std::to_string(row.size()) + " fields where the header has " +
                               std::to_string(source.columns.size()));
            continue;
        }
        f(row, line);
    }
}

// The heading a runway's designator gives: ten times its number ("09L" is
// 90°), for a runway whose source gives neither heading nor ends.
std::optional<double> designator_heading(std::string_view name) {
    std::size_t digits = 0;
    while (digits < name.size() && digits < 2 && name[digits] >= '0' && name[digits] <= '9') ++digits;
    const std::optional<long> n = integer(name.substr(0, digits));
    if (!n || *n < 1 || *n > 36) return std::nullopt;
    return static_cast<double>(*n % 36) * 10.0;
}

}  // namespace

void read_ourairports_airports(OpenedSource& source, ImportRun& run) {
    const Columns c(source.columns);
    const int ident = c["ident"], type = c["type"], name = c["name"], latitude = c["latitude_deg"],
              longitude = c["longitude_deg"], elevation = c["elevation_ft"];
    each_row(source, run, [&](const std::vector<std::string>& row, std::uint64_t line) {
        if (!run.wants_airports()) return;
        const std::string_view kind = trimmed(field(row, type));
        const std::optional<double> lat = number_in(row, latitude), lon = number_in(row, longitude);
        const std::string_view id = trimmed(field(row, ident));
        if (!lat || !lon || !valid_position(*lat, *lon) || id.empty()) {
            run.unreadable(*source.lines, line, "an airport whose identifier or position cannot be read");
            return;
        }
        if (!run.selected(std::string(id), {*lat, *lon})) return;
        if (kind == "closed") return run.skip(Skip::closed_airport);
        if (kind != "large_airport" && kind != "medium_airport" && kind != "small_airport") {
            if (kind == "heliport" || kind == "seaplane_base" || kind == "balloonport")
                run.skip(Skip::non_land_airport);
            else
                run.skip(Skip::unknown_row);
            return;
        }
        ImportedAirport a;
        a.ident = std::string(id);
        a.name = std::string(trimmed(field(row, name)));
        a.position = {*lat, *lon};
        // An airport without an elevation stands at sea level.
        a.elevation_ft = number_in(row, elevation).value_or(0.0);
        a.runways_listed_apart = true;
        a.line = line;
        run.add_airport(std::move(a));
    });
}

void read_ourairports_runways(OpenedSource& source, ImportRun& run) {
    const Columns c(source.columns);
    const int airport = c["airport_ident"], length = c["length_ft"], width = c["width_ft"], surface = c["surface"],
              closed = c["closed"], le_ident = c["le_ident"], he_ident = c["he_ident"];
    struct EndColumns {
        int latitude, longitude, elevation, heading, displaced;
    };
    const EndColumns ends[2] = {
        {c["le_latitude_deg"], c["le_longitude_deg"], c["le_elevation_ft"], c["le_heading_degT"],
         c["le_displaced_threshold_ft"]},
        {c["he_latitude_deg"], c["he_longitude_deg"], c["he_elevation_ft"], c["he_heading_degT"],
         c["he_displaced_threshold_ft"]},
    };
    each_row(source, run, [&](const std::vector<std::string>& row, std::uint64_t line) {
        ImportedAirport* a = run.kept_airport(std::string(trimmed(field(row, airport))));
        if (!a) return;  // an airport outside the region, or not kept
        if (trimmed(field(row, closed)) == "1") return run.skip(Skip::closed_runway);
        const std::string kind = folded_case(trimmed(field(row, surface)));
        const std::string_view low_end = trimmed(field(row, le_ident));
        if (kind.rfind("WAT", 0) == 0 || (low_end.size() > 1 && low_end[0] == 'H' && low_end[1] >= '0' && low_end[1] <= '9'))
            return run.skip(Skip::non_land_runway);

        ImportedRunway r;
        std::optional<double> elevations[2];
        for (int i = 0; i < 2; ++i) {
            const std::optional<double> lat = number_in(row, ends[i].latitude), lon = number_in(row, ends[i].longitude);
            if (lat && lon && valid_position(*lat, *lon)) (i == 0 ? r.end1 : r.end2) = Position{*lat, *lon};
            elevations[i] = number_in(row, ends[i].elevation);
            (i == 0 ? r.displaced1_ft : r.displaced2_ft) = number_in(row, ends[i].displaced).value_or(0.0);
        }
        if (!r.end1 || !r.end2) r.end1.reset(), r.end2.reset();
        r.length_ft = number_in(row, length);
        if (r.length_ft && *r.length_ft <= 0) r.length_ft.reset();
        r.width_ft = number_in(row, width).value_or(0.0);
        r.heading_true = number_in(row, ends[0].heading);
        if (!r.heading_true) {
            if (const std::optional<double> h = number_in(row, ends[1].heading)) r.heading_true = std::fmod(*h + 180.0, 360.0);
        }
        r.heading_from_name = designator_heading(low_end);
        if (!r.heading_from_name) {
            if (const std::optional<double> h = designator_heading(trimmed(field(row, he_ident))))
                r.heading_from_name = std::fmod(*h + 180.0, 360.0);
        }
        if (elevations[0] && elevations[1]) r.elevation_ft = (*elevations[0] + *elevations[1]) / 2;
        else if (elevations[0]) r.elevation_ft = elevations[0];
        else if (elevations[1]) r.elevation_ft = elevations[1];
        if (!r.end1 && !r.length_ft) {
            run.unreadable(*source.lines, line, "a runway with neither its ends nor its length");
            return;
        }
        a->runways.push_back(r);
    });
}

void read_ourairports_navaids(OpenedSource& source, ImportRun& run) {
    const Columns c(source.columns);
    const int ident = c["ident"], name = c["name"], type = c["type"], frequency = c["frequency_khz"],
              latitude = c["latitude_deg"], longitude = c["longitude_deg"], elevation = c["elevation_ft"];
    each_row(source, run, [&](const std::vector<std::string>& row, std::uint64_t line) {
        const std::string_view kind = trimmed(field(row, type));
        BeaconKind k;
        if (kind == "VOR" || kind == "VOR-DME" || kind == "VORTAC") k = BeaconKind::vor;
        else if (kind == "NDB" || kind == "NDB-DME") k = BeaconKind::ndb;
        else if (kind == "DME" || kind == "TACAN") return;
        else return run.skip(Skip::unknown_row);
        if (!run.wants(k)) return;
        const std::optional<double> lat = number_in(row, latitude), lon = number_in(row, longitude),
                                    khz = number_in(row, frequency);
        const std::string_view id = trimmed(field(row, ident));
        if (!lat || !lon || !khz || !valid_position(*lat, *lon) || id.empty()) {
            run.unreadable(*source.lines, line, "a navaid whose identifier, frequency or position cannot be read");
            return;
        }
        ImportedBeacon b;
        b.kind = k;
        b.ident = std::string(id);
        b.name = std::string(trimmed(field(row, name)));
        b.position = {*lat, *lon};
        b.elevation_ft = number_in(row, elevation).value_or(0.0);
        b.frequency = k == BeaconKind::vor ? *khz / 1000.0 : *khz;
        b.line = line;
        run.add_beacon(std::move(b));
    });
}

void read_source(OpenedSource& source, ImportRun& run) {
    switch (source.format) {
        case Format::apt_dat: return read_apt_dat(source, run);
        case Format::nav_dat: return read_nav_dat(source, run);
        case Format::ourairports_airports: return read_ourairports_airports(source, run);
        case Format::ourairports_runways: return read_ourairports_runways(source, run);
        case Format::ourairports_navaids: return read_ourairports_navaids(source, run);
    }
}

}  // namespace zeb::import
