// apt.dat (versions 1000 and 1100) and nav.dat (810 and 1100). Only the
// rows that become records are read field by field; every other row is
// told by its code alone, which keeps a scan of the world's airports close
// to the speed of decompressing it.
#include <algorithm>
#include <cmath>

#include "tools/zebimport/source_readers.hpp"
#include "tools/zebimport/words.hpp"

namespace zeb::import {

namespace {

// The apt.dat row codes besides those read: the rows of airport layouts,
// taxiways, signs, lights, frequencies (no broadcast text), traffic flow,
// taxi routes, start-up locations and metadata, and row 10, the older
// format's taxiway segment that some files still carry.
bool known_apt_row(long code) {
    return code == 10 || (code >= 14 && code <= 21) || (code >= 50 && code <= 56) || code == 101 ||
           code == 102 || (code >= 110 && code <= 116) || code == 120 || code == 130 ||
           (code >= 1000 && code <= 1004) || (code >= 1050 && code <= 1056) || code == 1100 || code == 1101 ||
           code == 1200 || code == 1201 || code == 1202 || code == 1204 || (code >= 1300 && code <= 1302);
}

constexpr double kFeetPerMetre = 1.0 / 0.3048;

bool valid_position(double latitude, double longitude) {
    return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

// The code at the start of a row, read without splitting the line.
std::optional<long> row_code(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    long code = 0;
    std::size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
        code = code * 10 + (line[i] - '0');
        ++i, ++digits;
    }
    if (digits == 0 || (i < line.size() && line[i] != ' ' && line[i] != '\t')) return std::nullopt;
    return code;
}

bool blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The airport being read: its header row and its runways, until the next
// header row or the end of the file decides whether it is kept.
class AptReader {
public:
    AptReader(OpenedSource& source, ImportRun& run) : source_(source), run_(run) {}

    void read() {
        if (source_.first_row) line(*source_.first_row);
        while (const std::optional<std::string_view> l = source_.lines->next()) {
            if (!line(*l)) break;
        }
        finish_airport();
    }

private:
    // False at the end row 99.
    bool line(std::string_view text) {
        const std::optional<long> code = row_code(text);
        if (!code) {
            if (!blank(text)) run_.unreadable(*source_.lines, "a row that does not begin with its code");
            return true;
        }
        switch (*code) {
            case 1: case 16: case 17: start_airport(*code, text); break;
            case 100: if (open_ && run_.wants_airports()) runway(text); break;
            case 101: case 102: if (open_) helipad_or_water(text, *code); break;
            case 1302: if (open_) metadata(text); break;
            case 99: return false;
            default:
                if (!known_apt_row(*code)) run_.skip(Skip::unknown_row);
        }
        return true;
    }

    void start_airport(long code, std::string_view text) {
        finish_airport();
        Words w(text);
        w.next();
        const std::optional<double> elevation = number(w.next());
        w.next();  // a tower
        w.next();  // no longer used
        const std::string_view ident = w.next();
        const std::string_view name = w.rest();
        if (!elevation || ident.empty()) {
            run_.unreadable(*source_.lines, "an airport row without its elevation and identifier");
            return;
        }
        // Closed airports keep their row, their name marked "[X]". Such an
        // airport, a seaplane base or a heliport is read to its end all the
        // same: it is counted when it lies in the region.
        refused_.reset();
        if (code != 1) refused_ = Skip::non_land_airport;
        else if (name.substr(0, 3) == "[X]") refused_ = Skip::closed_airport;
        open_ = true;
        helipads_and_water_ = 0;
        airport_ = ImportedAirport{std::string(ident), std::string(name), {}, *elevation, {}};
        airport_.line = source_.lines->line_number();
        datum_latitude_.reset();
        datum_longitude_.reset();
        other_position_.reset();
    }

    // 100 width surface shoulder smoothness centre-lights edge-lights signs,
    // then for each end: number latitude longitude displaced blast-pad
    // markings approach-lights touchdown-lights REIL.
    void runway(std::string_view text) {
        Words w(text);
        w.next();
        const std::optional<double> width = number(w.next());
        for (int i = 0; i < 6; ++i) w.next();
        struct End {
            std::string_view name;
            std::optional<double> latitude, longitude, displaced;
        } ends[2];
        for (End& e : ends) {
            e.name = w.next();
            e.latitude = number(w.next());
            e.longitude = number(w.next());
            e.displaced = number(w.next());
            for (int i = 0; i < 5; ++i) w.next();
        }
        for (const End& e : ends) {
            if (!width || !e.latitude || !e.longitude || !e.displaced || !valid_position(*e.latitude, *e.longitude)) {
                run_.unreadable(*source_.lines, "a runway row whose width or ends cannot be read");
                return;
            }
        }
        ImportedRunway r;
        r.end1 = Position{*ends[0].latitude, *ends[0].longitude};
        r.end2 = Position{*ends[1].latitude, *ends[1].longitude};
        r.width_ft = *width * kFeetPerMetre;
        r.displaced1_ft = *ends[0].displaced * kFeetPerMetre;
        r.displaced2_ft = *ends[1].displaced * kFeetPerMetre;
        airport_.runways.push_back(r);
    }

    // Water runways and helipads become no runway; the first one gives an
    // airport without land runways its place.
    void helipad_or_water(std::string_view text, long code) {
        ++helipads_and_water_;
        if (other_position_) return;
        Words w(text);
        w.next();
        if (code == 101) {
            w.next();  // width
            w.next();  // buoys
            w.next();  // the first end's number
        } else {
            w.next();  // the helipad's name
        }
        const std::optional<double> latitude = number(w.next());
        const std::optional<double> longitude = number(w.next());
        if (latitude && longitude && valid_position(*latitude, *longitude))
            other_position_ = Position{*latitude, *longitude};
    }

    // 1302 datum_lat / datum_lon: the airport's reference point.
    void metadata(std::string_view text) {
        Words w(text);
        w.next();
        const std::string_view key = w.next();
        if (key != "datum_lat" && key != "datum_lon") return;
        // Metadata rows may stand without their value.
        const std::string_view text_value = w.rest();
        if (text_value.empty()) return;
        const std::optional<double> value = number(text_value);
        if (!value || std::fabs(*value) > (key == "datum_lat" ? 90 : 180)) {
            run_.unreadable(*source_.lines, "a " + std::string(key) + " that is not a number of degrees");
            return;
        }
        (key == "datum_lat" ? datum_latitude_ : datum_longitude_) = *value;
    }

    void finish_airport() {
        if (!open_) return;
        open_ = false;
        if (!run_.wants_airports()) return;
        if (datum_latitude_ && datum_longitude_) {
            airport_.position = {*datum_latitude_, *datum_longitude_};
        } else if (!airport_.runways.empty()) {
            airport_.position = runway_centroid(airport_.runways);
        } else if (other_position_) {
            airport_.position = *other_position_;
        } else {
            if (!refused_) run_.skip(Skip::airport_without_position);
            return;
        }
        if (!run_.selected(airport_.ident, airport_.position)) return;
        if (refused_) return run_.skip(*refused_);
        run_.skip(Skip::non_land_runway, helipads_and_water_);
        run_.add_airport(std::move(airport_));
    }

    // The mean of the runways' centres, longitudes taken around the first.
    static Position runway_centroid(const std::vector<ImportedRunway>& runways) {
        const double reference = runways.front().end1->longitude;
        double latitude = 0, longitude = 0;
        for (const ImportedRunway& r : runways) {
            for (const Position* p : {&*r.end1, &*r.end2}) {
                latitude += p->latitude;
                longitude += reference + normal_longitude(p->longitude - reference);
            }
        }
        const double n = 2.0 * static_cast<double>(runways.size());
        return {latitude / n, normal_longitude(longitude / n)};
    }

    OpenedSource& source_;
    ImportRun& run_;
    bool open_ = false;
    ImportedAirport airport_;
    std::optional<double> datum_latitude_, datum_longitude_;
    std::optional<Position> other_position_;
    std::optional<Skip> refused_;  // why the airport read is not kept
    std::uint64_t helipads_and_water_ = 0;
};

// A navaid's name without the kind that nav.dat appends to it.
std::string_view without_kind(std::string_view name) {
    for (const std::string_view kind : {" VORTAC", " VOR-DME", " VOR/DME", " VOR", " NDB-DME", " NDB/DME", " NDB"}) {
        if (name.size() > kind.size() && name.substr(name.size() - kind.size()) == kind)
            return name.substr(0, name.size() - kind.size());
    }
    return name;
}

// nav.dat: 2 (NDB) and 3 (VOR) rows: latitude longitude elevation
// frequency range variation ident, in 1100 two region codes, then the name.
void nav_row(OpenedSource& source, ImportRun& run, std::string_view text) {
    const std::optional<long> code = row_code(text);
    if (!code) {
        if (!blank(text)) run.unreadable(*source.lines, "a row that does not begin with its code");
        return;
    }
    if (*code != 2 && *code != 3) {
        if (!(*code >= 4 && *code <= 16) && *code != 99) run.skip(Skip::unknown_row);
        return;
    }
    const BeaconKind kind = *code == 3 ? BeaconKind::vor : BeaconKind::ndb;
    if (!run.wants(kind)) return;
    Words w(text);
    w.next();
    const std::optional<double> latitude = number(w.next());
    const std::optional<double> longitude = number(w.next());
    const std::optional<double> elevation = number(w.next());
    const std::optional<double> frequency = number(w.next());
    const std::optional<double> range = number(w.next());
    w.next();  // the variation the station is aligned to
    const std::string_view ident = w.next();
    if (source.version >= 1100) {
        w.next();  // the airport or "ENRT"
        w.next();  // the ICAO region
    }
    const std::string_view name = w.rest();
    if (!latitude || !longitude || !elevation || !frequency || !range || ident.empty() ||
        !valid_position(*latitude, *longitude)) {
        run.unreadable(*source.lines, std::string("a ") + (kind == BeaconKind::vor ? "VOR" : "NDB") +
                                          " row whose position, elevation, frequency, range or identifier "
                                          "cannot be read");
        return;
    }
    ImportedBeacon b;
    b.kind = kind;
    b.ident = std::string(ident);
    b.name = std::string(without_kind(name));
    b.position = {*latitude, *longitude};
    b.elevation_ft = *elevation;
    // VOR frequencies stand in tens of kilohertz (11580 is 115.80 MHz).
    b.frequency = kind == BeaconKind::vor ? *frequency / 100.0 : *frequency;
    b.range_nm = *range;
    b.line = source.lines->line_number();
    run.add_beacon(std::move(b));
}

}  // namespace

void read_apt_dat(OpenedSource& source, ImportRun& run) { AptReader(source, run).read(); }

void read_nav_dat(OpenedSource& source, ImportRun& run) {
    if (source.first_row) nav_row(source, run, *source.first_row);
    while (const std::optional<std::string_view> l = source.lines->next()) {
        if (row_code(*l) == 99) break;
        nav_row(source, run, *l);
    }
}

}  // namespace zeb::import
