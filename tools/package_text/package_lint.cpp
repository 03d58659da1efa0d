#include "tools/package_text/package_lint.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "converter/exclusions/exclusion_lists.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "converter/output/band_index.hpp"
#include "converter/output/frequency_table.hpp"
#include "converter/records/units.hpp"
#include "platform/text.hpp"

namespace zeb::text {

namespace {

// What real runways have, in feet.
constexpr int kShortestRunway = 100;
constexpr int kLongestRunway = 20000;
constexpr int kNarrowestRunway = 10;
constexpr int kWidestRunway = 500;
constexpr int kLowestElevation = -1500;
constexpr int kHighestElevation = 15000;
// A runway farther than this from its airport is taken for a mistake.
constexpr double kFarthestRunwayKm = 20.0;
// The largest integer that, written for a latitude or longitude, is more
// likely meant as degrees than as the package's units.
constexpr double kDegreesLikeInteger = 180.0;

// The band in which NDBs transmit, in kilohertz.
constexpr double kLowestNdbKhz = 190;
constexpr double kHighestNdbKhz = 1750;
// The largest heading in degrees; a raw heading at most this is taken for
// degrees.
constexpr int kDegreesLikeHeading = 360;

constexpr std::size_t kAirportIdentWidth = ExclusionList::kIdentifierLength;
constexpr std::size_t kObjectIdentWidth = SceneryObject::kIdent.width;

std::string deg(double d, int digits = 6) { return format("%.*g°", digits, d); }

// Enough significant digits, six at least, that two values read apart.
int digits_apart(double a, double b) {
    for (int digits = 6; digits < 17; ++digits)
        if (format("%.*g", digits, a) != format("%.*g", digits, b)) return digits;
    return 17;
}

std::string quoted_ident(std::string_view id) {
    std::string out = "\"";
    for (const char c : id) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b < 0x7F ? std::string(1, c) : format("\\x%02X", b);
    }
    return out + "\"";
}

double km_between(double lat1, double lon1, double lat2, double lon2) {
    const double dlon = std::remainder(lon2 - lon1, 360.0) * std::cos((lat1 + lat2) / 2 * kPi / 180);
    return std::hypot(lat2 - lat1, dlon) * kShownKmPerDegree;
}

// A longitude within the bounds' west to east span, which may cross 180°.
// The sums of a turn are kept to a hair's breadth of the 32-bit unit.
bool longitude_within(double lon, double west, double east) {
    constexpr double kHair = 1e-9;
    const double span = std::remainder(east - west, 360.0);
    const double offset = std::remainder(lon - west, 360.0);
    if (span >= 0) return offset >= -kHair && offset <= span + kHair;
    return true;  // bounds that run east to west say nothing useful
}

double grid_reach() { return LatitudeScale::shared().walk(kWalkCounts); }

}  // namespace

std::string warning_line(const std::string& file, const TextWarning& w) {
    std::string where = w.record;
    if (!w.field.empty()) where += (where.empty() ? "field " : ", field ") + w.field;
    if (!where.empty()) where += ": ";
    return format("%s:%u: %s%s", file.c_str(), w.line, where.c_str(), w.what.c_str());
}

PackageLint::PackageLint() = default;

void PackageLint::warn(unsigned line, const std::string& record, const std::string& field, std::string what) {
    warnings_.push_back({line, record, field, std::move(what)});
}

void PackageLint::warn_at(const TableSpots& spots, const std::string& record, const char* field, std::string what) {
    const Spot spot = spots.field(field);
    warn(spot.written == Written::absent ? spots.line() : spot.line, record, field, std::move(what));
}

void PackageLint::latitude(const TableSpots& spots, const std::string& record, const char* field, Angle angle,
                           std::int32_t value) {
    const Spot spot = spots.field(field);
    const double degrees = angle_degrees(angle, value);
    if (spot.written == Written::integer && value != 0 && std::fabs(spot.number) <= kDegreesLikeInteger) {
        warn(spot.line, record, field,
             format("the integer %d is taken as the package's own units, %s; write %d.0 for degrees", value,
                    deg(degrees).c_str(), value));
    } else if (std::fabs(degrees) > 90.0) {
        warn_at(spots, record, field,
                format("%s lies beyond the pole: latitudes run from -90° to 90°", deg(degrees).c_str()));
    }
}

void PackageLint::longitude(const TableSpots& spots, const std::string& record, const char* field, Angle angle,
                            std::int32_t value) {
    const Spot spot = spots.field(field);
    if (spot.written == Written::integer && value != 0 && std::fabs(spot.number) <= kDegreesLikeInteger) {
        warn(spot.line, record, field,
             format("the integer %d is taken as the package's own units, %s; write %d.0 for degrees", value,
                    deg(angle_degrees(angle, value)).c_str(), value));
    } else if (spot.written == Written::floating && std::fabs(spot.number) > 180.0) {
        warn(spot.line, record, field,
             format("%s lies beyond -180° to 180° and is stored as %s", deg(spot.number).c_str(),
                    deg(angle_degrees(angle, value)).c_str()));
    }
}

// An identifier that a line of remove.lst can match: its first characters
// (five, or four for a scenery object) must all be there, since the loader
// pads every entry with spaces to five characters, and must be characters
// that a line can carry.
void PackageLint::identifier(const TableSpots& spots, const std::string& record, const char* field,
                             const std::string& ident, char list_letter) {
    const std::size_t width = list_letter == 0 ? kObjectIdentWidth : kAirportIdentWidth;
    const std::string_view id = c_string(std::string_view(ident));
    if (list_letter == 0 && id.empty()) return;  // an object of no airport
    if (id.empty()) {
        warn_at(spots, record, field,
                format("the identifier is empty, so no line of remove.lst can leave this record out; give it its "
                       "identifier padded with spaces to %zu characters",
                       width));
        return;
    }
    if (list_letter == 'a' && id.size() > width) {
        warn_at(spots, record, field,
                format("%s fills all %zu bytes of the field and leaves none for the NUL that ends it, so the "
                       "converter prints it running on into the latitude, and remove.lst compares only its first %zu "
                       "characters: write at most %zu, padded with spaces to %zu",
                       quoted_ident(id).c_str(), id.size(), width, width, width));
        return;
    }
    if (id.size() < width) {
        const std::string padded = std::string(id) + std::string(width - id.size(), ' ');
        if (list_letter == 0)
            warn_at(spots, record, field,
                    format("%s ends after %zu characters, but the converter compares the first %zu with the "
                           "airports of remove.lst, so this object is never left out with its airport; write %s",
                           quoted_ident(id).c_str(), id.size(), width, quoted_ident(padded).c_str()));
        else
            warn_at(spots, record, field,
                    format("%s ends after %zu characters, but remove.lst pads its entries with spaces to %zu, so "
                           "\"%c%s\" never leaves it out; write %s",
                           quoted_ident(id).c_str(), id.size(), width, list_letter, std::string(id).c_str(),
                           quoted_ident(padded).c_str()));
        return;
    }
    for (const char c : id.substr(0, width)) {
        const char* name = c == '\n' ? "a line feed" : c == '\r' ? "a carriage return" : c == 26 ? "a Ctrl-Z" : nullptr;
        if (!name) continue;
        warn_at(spots, record, field,
                format("%s holds %s, which no line of remove.lst can carry, so no entry can match it",
                       quoted_ident(id).c_str(), name));
        return;
    }
}

void PackageLint::unique(const TableSpots& spots, const std::string& record, const char* field,
                         const std::string& ident, char list_letter) {
    const std::string key = folded_case(c_string(std::string_view(ident)).substr(0, kAirportIdentWidth));
    if (key.empty()) return;
    const auto [first, fresh] = identifiers_.emplace(std::pair{list_letter, key}, record);
    if (!fresh)
        warn_at(spots, record, field,
                format("%s is the identifier of %s too: the converter cannot tell the two apart, and one line "
                       "\"%c%s\" of remove.lst leaves out both; give each its own",
                       quoted_ident(c_string(std::string_view(ident))).c_str(), first->second.c_str(), list_letter,
                       key.c_str()));
}

void PackageLint::inside_bounds(const TableSpots& spots, const std::string& record, double lat, double lon) {
    if (!bounds_ || warnings_.size() > record_start_) return;
    const double north = angle_degrees(Angle::metre_latitude, bounds_->north);
    const double south = angle_degrees(Angle::metre_latitude, bounds_->south);
    // The field's largest longitude stands for an east edge at 180°, which
    // it cannot hold: a record there is written as -180°, the same place.
    const double east =
        bounds_->east == INT32_MAX ? kHalfCircle : angle_degrees(Angle::longitude32, bounds_->east);
    const double west = angle_degrees(Angle::longitude32, bounds_->west);
    if (north <= south) return;
    if (lat >= south && lat <= north && longitude_within(lon, west, east)) return;
    // The digits show the position apart from the edge it lies beyond.
    int d = 6;
    if (lat > north) d = digits_apart(lat, north);
    else if (lat < south) d = digits_apart(lat, south);
    else if (std::fabs(std::remainder(lon - east, 360.0)) < std::fabs(std::remainder(lon - west, 360.0)))
        d = digits_apart(lon, east);
    else
        d = digits_apart(lon, west);
    warn(spots.line(), record, "",
         format("it lies at %s, %s, outside the package's [bounds] (%s to %s north, %s to %s east)",
                deg(lat, d).c_str(), deg(lon, d).c_str(), deg(south, d).c_str(), deg(north, d).c_str(),
                deg(west, d).c_str(), deg(east, d).c_str()));
}

void PackageLint::band_order(BandOrder& order, const TableSpots& spots, const std::string& record,
                             const char* records, double lat) {
    const std::uint16_t band = band_low_key(latitude_key(lat));
    if (order.last != band) {
        if (!order.opened.insert(band).second && !order.told) {
            order.told = true;
            warn_at(spots, record, "latitude",
                    format("%s lies %s of %s, in a band of latitudes that the %s left before it: the "
                           "converter opens a second band of the same keys for it, where the simulator may not "
                           "look; write the %s from south to north (the text's order stays the package's)",
                           deg(lat).c_str(), lat < order.last_latitude ? "south" : "north",
                           order.last_record.c_str(), records, records));
        }
        order.last = band;
    }
    order.last_record = record;
    order.last_latitude = lat;
}

void PackageLint::bounds(const AreaBounds& b, const TableSpots* spots) {
    if (!spots) {
        warn(1, "[bounds]", "",
             "missing: the package's area bounds are then all 0, an area of no size at 0° north, 0° east");
        return;
    }
    const std::string record = "[bounds]";
    latitude(*spots, record, AreaBounds::kNorth.name, Angle::metre_latitude, b.north);
    latitude(*spots, record, AreaBounds::kSouth.name, Angle::metre_latitude, b.south);
    longitude(*spots, record, AreaBounds::kEast.name, Angle::longitude32, b.east);
    longitude(*spots, record, AreaBounds::kWest.name, Angle::longitude32, b.west);
    if (b.north < b.south)
        warn(spots->line(), record, "",
             format("north (%s) lies south of south (%s): the two are swapped",
                    deg(angle_degrees(Angle::metre_latitude, b.north)).c_str(),
                    deg(angle_degrees(Angle::metre_latitude, b.south)).c_str()));
    bounds_ = b;
}

void PackageLint::inherit(const pkg::Package& earlier) {
    inherited_ = true;
    bounds_ = earlier.bounds;
    frequencies_given_ = true;
    lowest_ = earlier.vor_frequencies.lowest;
    highest_ = earlier.vor_frequencies.highest;
}

void PackageLint::vor_frequencies(const VorFrequencies& frequencies, const TableSpots* spots) {
    const std::int16_t lowest = frequencies.lowest, highest = frequencies.highest;
    frequencies_given_ = spots != nullptr;
    lowest_ = lowest;
    highest_ = highest;
    if (!spots) return;
    const std::string record = "[vor_frequencies]";
    for (const auto& [name, f] :
         {std::pair{VorFrequencies::kLowest.name, lowest}, std::pair{VorFrequencies::kHighest.name, highest}}) {
        const std::int16_t channel = frequency_channel(f);
        if (channel < 0 || channel >= FrequencyTable::kChannels)
            warn_at(*spots, record, name,
                    format("%s lies outside the VOR band of 108.00 to 117.95 MHz (a float is megahertz, an "
                           "integer hundredths of one): no entry of the frequency table leads to a VOR on it",
                           megahertz(f).c_str()));
    }
    if (frequency_channel(lowest) > frequency_channel(highest))
        warn(spots->line(), record, "",
             format("lowest (%s) lies above highest (%s): the frequency table is then empty and leads to no VOR "
                    "at all",
                    megahertz(lowest).c_str(), megahertz(highest).c_str()));
}

void PackageLint::count(const char* name, std::int16_t count, unsigned line) { counts_[name] = {count, line}; }

void PackageLint::airport(const std::string& record, const pkg::Airport& a, const TableSpots& spots) {
    using A = AirportRecord;
    identifier(spots, record, A::kIdent.name, a.ident, 'a');
    unique(spots, record, A::kIdent.name, a.ident, 'a');
    record_start_ = warnings_.size();
    latitude(spots, record, A::kLatitude.name, Angle::metre_latitude, a.latitude);
    longitude(spots, record, A::kLongitude.name, Angle::longitude32, a.longitude);
    inside_bounds(spots, record, angle_degrees(Angle::metre_latitude, a.latitude),
                  angle_degrees(Angle::longitude32, a.longitude));
    band_order(airport_bands_, spots, record, "airports", angle_degrees(Angle::metre_latitude, a.latitude));
    if (a.runway_count && *a.runway_count != static_cast<std::int64_t>(a.runways.size()))
        warn_at(spots, record, A::kRunwayCount.name,
                format("%d runways are given but %zu follow: the converter reads %d runway records, so the rest of "
                       "the package is read out of step",
                       *a.runway_count, a.runways.size(), std::max<int>(*a.runway_count, 0)));
}

void PackageLint::runway(const std::string& record, const pkg::Airport& a, const pkg::Runway& r,
                         const TableSpots& spots) {
    using R = RunwayRecord;
    const Spot raw_heading = spots.field(R::kField10.name);
    if (raw_heading.written == Written::integer && r.field10 > 0 && r.field10 <= kDegreesLikeHeading)
        warn(raw_heading.line, record, R::kField10.name,
             format("%s is %.2f° true, since field10 counts 65536ths of a turn, but looks like degrees: write "
                    "heading = %u.0 for %u°",
                    (raw_heading.hex ? format("0x%04X", r.field10) : format("%u", r.field10)).c_str(),
                    heading_degrees(r.field10), r.field10, r.field10));
    latitude(spots, record, R::kLatitude.name, Angle::metre_latitude, r.latitude);
    longitude(spots, record, R::kLongitude.name, Angle::longitude32, r.longitude);
    const double km = km_between(angle_degrees(Angle::metre_latitude, a.latitude),
                                 angle_degrees(Angle::longitude32, a.longitude),
                                 angle_degrees(Angle::metre_latitude, r.latitude),
                                 angle_degrees(Angle::longitude32, r.longitude));
    if (km > kFarthestRunwayKm)
        warn(spots.line(), record, "",
             format("the runway lies %.0f km from its airport: its latitude or longitude is likely missing or "
                    "mistyped",
                    km));
    if (r.length < kShortestRunway || r.length > kLongestRunway)
        warn_at(spots, record, R::kLength.name,
                format("%d ft: real runways are %d to %d ft long (the length is in feet)", r.length, kShortestRunway,
                       kLongestRunway));
    if (r.width < kNarrowestRunway || r.width > kWidestRunway)
        warn_at(spots, record, R::kWidth.name,
                format("%d ft: real runways are %d to %d ft wide (the width is in feet)", r.width, kNarrowestRunway,
                       kWidestRunway));
    else if (r.width > r.length && r.length > 0)
        warn_at(spots, record, R::kWidth.name,
                format("%d ft is more than the length, %d ft: the two look swapped", r.width, r.length));
    if (r.feet < kLowestElevation || r.feet > kHighestElevation)
        warn_at(spots, record, R::kFeet.name,
                format("an elevation of %d ft: real runways lie between %d and %d ft (the field is the elevation "
                       "in feet)",
                       r.feet, kLowestElevation, kHighestElevation));
    if (r.d1 < 0 || r.d2 < 0)
        warn_at(spots, record, r.d1 < 0 ? R::kD1.name : R::kD2.name,
                format("a displaced threshold of %d ft: it must not be negative", r.d1 < 0 ? r.d1 : r.d2));
    else if (r.length > 0 && r.d1 + r.d2 >= r.length)
        warn_at(spots, record, R::kD2.name,
                format("the displaced thresholds d1 + d2 (%d ft) leave nothing of the %d ft runway", r.d1 + r.d2,
                       r.length));
}

void PackageLint::vor(const std::string& record, const VorRecord& v, const TableSpots& spots) {
    using V = VorRecord;
    if (first_vor_line_ == 0) first_vor_line_ = spots.line();
    identifier(spots, record, V::kIdent.name, v.ident, 'v');
    unique(spots, record, V::kIdent.name, v.ident, 'v');
    record_start_ = warnings_.size();
    latitude(spots, record, V::kLatitude.name, Angle::beacon_latitude, v.latitude);
    longitude(spots, record, V::kLongitude.name, Angle::longitude24, v.longitude);
    inside_bounds(spots, record, angle_degrees(Angle::beacon_latitude, v.latitude),
                  angle_degrees(Angle::longitude24, v.longitude));

    const std::int16_t f = v.frequency;
    const std::int16_t channel = frequency_channel(f);
    const char* const frequency = V::kFrequency.name;
    const Spot spot = spots.field(frequency);
    if (channel < 0 || channel >= FrequencyTable::kChannels) {
        warn_at(spots, record, frequency,
                format("%s lies outside the VOR band of 108.00 to 117.95 MHz%s: no entry of the frequency table can "
                       "lead to it, so the simulator never finds this VOR",
                       megahertz(f).c_str(),
                       spot.written == Written::integer ? " (an integer here is hundredths of a megahertz; write "
                                                          "116.8 for 116.80 MHz)"
                                                        : ""));
    } else {
        if (frequencies_given_ && (channel < frequency_channel(lowest_) || channel > frequency_channel(highest_)))
            warn_at(spots, record, frequency,
                    format("%s lies outside [vor_frequencies] (%s to %s), so the frequency table cannot lead to "
                           "this VOR and the simulator never finds it",
                           megahertz(f).c_str(), megahertz(lowest_).c_str(), megahertz(highest_).c_str()));
        if ((f - 10800) % 5 != 0)
            warn_at(spots, record, frequency,
                    format("%s is not on the 50 kHz raster of VOR channels: the simulator tunes it as %s",
                           megahertz(f).c_str(), megahertz(10800 + 5 * channel).c_str()));
    }
    if (f != last_frequency_) vor_bands_ = {};
    band_order(vor_bands_, spots, record, "VORs of its frequency", angle_degrees(Angle::beacon_latitude, v.latitude));
    if (f != last_frequency_) {
        const auto [first, fresh] = first_block_.emplace(channel, record);
        if (!fresh)
            warn_at(spots, record, frequency,
                    format("the channel of %s already has its block of VORs, from %s, and the frequency table leads "
                           "only to the first block of a channel, so the simulator never finds this VOR: keep the "
                           "VORs of one frequency together",
                           megahertz(f).c_str(), first->second.c_str()));
    }
    last_frequency_ = f;
}

void PackageLint::ndb(const std::string& record, const NdbRecord& n, const TableSpots& spots) {
    using N = NdbRecord;
    const Spot written = spots.field(N::kFrequency.name);
    const std::optional<double> khz = ndb_frequency_khz({n.frequency, n.frequency_ext});
    const bool decimal_spelling = written.written == Written::integer && n.frequency != 0 && !written.hex;
    if (decimal_spelling) {
        warn(written.line, record, N::kFrequency.name,
             format("%u is written in decimal, but the word holds the kilohertz in BCD, so it stands for %s: "
                    "write %u.0 for %u kHz, or the digits in hex (0x%04u)",
                    n.frequency,
                    khz ? format("%.1f kHz", *khz).c_str() : format("0x%04X, which is no frequency", n.frequency).c_str(),
                    n.frequency, n.frequency, n.frequency % 10000u));
    } else if (!khz) {
        const Spot ext = spots.field(N::kFrequencyExt.name);
        const bool word = !ndb_frequency_khz({n.frequency, 0});
        warn_at(spots, record, word || ext.written == Written::absent ? N::kFrequency.name : N::kFrequencyExt.name,
                format("0x%04X with extension 0x%02X is not decimal: each hex digit of an NDB frequency is one "
                       "decimal digit (0x0362 is 362 kHz), so the simulator tunes some other frequency",
                       n.frequency, n.frequency_ext));
    } else if (*khz != 0.0 && (*khz < kLowestNdbKhz || *khz > kHighestNdbKhz)) {  // 0: left out, or as zebdump writes that
        warn(written.line, record, N::kFrequency.name,
             format("%.1f kHz lies outside the NDB band of %.0f to %.0f kHz%s", *khz, kLowestNdbKhz, kHighestNdbKhz,
                    written.written == Written::floating ? " (a float here is kilohertz)"
                                                         : " (the word is BCD: 0x0353 is 353 kHz)"));
    }
    identifier(spots, record, N::kIdent.name, n.ident, 'n');
    unique(spots, record, N::kIdent.name, n.ident, 'n');
    record_start_ = warnings_.size();
    latitude(spots, record, N::kLatitude.name, Angle::beacon_latitude, n.latitude);
    longitude(spots, record, N::kLongitude.name, Angle::longitude24, n.longitude);
    inside_bounds(spots, record, angle_degrees(Angle::beacon_latitude, n.latitude),
                  angle_degrees(Angle::longitude24, n.longitude));
    band_order(ndb_bands_, spots, record, "NDBs", angle_degrees(Angle::beacon_latitude, n.latitude));
}

void PackageLint::point(const std::string& record, const pkg::Point& p, const TableSpots& spots) {
    using P = PointRecord;
    record_start_ = warnings_.size();
    latitude(spots, record, P::kLatitude.name, Angle::beacon_latitude, p.latitude);
    longitude(spots, record, P::kLongitude.name, Angle::longitude24, p.longitude());
    inside_bounds(spots, record, beacon_latitude(p.latitude), longitude24_degrees(p.longitude()));
    band_order(point_bands_, spots, record, "point records", beacon_latitude(p.latitude));
}

void PackageLint::object(const std::string& record, const pkg::SceneryObject& o, const TableSpots& spots) {
    using O = SceneryObject;
    identifier(spots, record, O::kIdent.name, o.ident, 0);
    record_start_ = warnings_.size();
    const double reach = grid_reach();
    for (const auto& [name, lat] : {std::pair{O::kLowerLatitude.name, o.lower_latitude},
                                    std::pair{O::kUpperLatitude.name, o.upper_latitude}}) {
        if (std::fabs(lat) > 90.0)
            warn_at(spots, record, name, format("%s lies beyond the pole: latitudes run from -90° to 90°", deg(lat).c_str()));
        else if (std::fabs(lat) > reach)
            warn_at(spots, record, name,
                    format("%s lies beyond the object grid's reach of %.2f°: the converter puts the object at the "
                           "grid's edge",
                           deg(lat).c_str(), reach));
    }
    for (const auto& [name, lon] : {std::pair{O::kLowerLongitude.name, o.lower_longitude},
                                    std::pair{O::kUpperLongitude.name, o.upper_longitude}}) {
        if (std::fabs(lon) > 180.0)
            warn_at(spots, record, name,
                    format("%s lies beyond -180° to 180°: the object grid's columns end there, so the object is "
                           "not placed where it is meant",
                           deg(lon).c_str()));
    }
    if (o.lower_latitude > o.upper_latitude) {
        const double low_row = latitude_to_row(LatitudeScale::shared(), o.lower_latitude).row;
        const double high_row = latitude_to_row(LatitudeScale::shared(), o.upper_latitude).row;
        warn_at(spots, record, O::kLowerLatitude.name,
                format("%s lies north of upper_latitude %s, %s: swap the two",
                       deg(o.lower_latitude).c_str(), deg(o.upper_latitude).c_str(),
                       low_row > high_row ? "so the box has no cells at all and the object vanishes"
                                          : "so the box keeps only one row of cells"));
    }
    if (o.lower_longitude > o.upper_longitude)
        warn_at(spots, record, O::kLowerLongitude.name,
                format("%s lies east of upper_longitude %s, so the box keeps only the column of upper_longitude: "
                       "swap the two",
                       deg(o.lower_longitude).c_str(), deg(o.upper_longitude).c_str()));
    if (std::isfinite(o.lower_latitude) && std::isfinite(o.lower_longitude))
        inside_bounds(spots, record, o.lower_latitude, o.lower_longitude);
}

void PackageLint::geo_area(const std::string& record, const pkg::GeoArea& g, const TableSpots& spots) {
    if (g.entries.empty() && !g.entry_count)
        warn(spots.line(), record, "",
             "the area has no entries, so its list in the BGL file is empty: give its entries as "
             "[[geo_area.entry]] tables below it");
    if (g.entry_count && *g.entry_count != static_cast<std::int64_t>(g.entries.size()))
        warn_at(spots, record, "entry_count",
                format("%d entries are given but %zu follow: the converter reads %d entries, so the rest of the "
                       "package is read out of step",
                       *g.entry_count, g.entries.size(), std::max<int>(*g.entry_count, 0)));
}

void PackageLint::atis(const std::string& record, const pkg::Atis& a, const TableSpots& spots) {
    using A = AtisRecord;
    record_start_ = warnings_.size();
    latitude(spots, record, A::kLatitude.name, Angle::beacon_latitude, a.latitude);
    longitude(spots, record, A::kLongitude.name, Angle::longitude24, a.longitude());
    inside_bounds(spots, record, beacon_latitude(a.latitude), longitude24_degrees(a.longitude()));
    band_order(atis_bands_, spots, record, "ATIS entries", beacon_latitude(a.latitude));
    const char* text = spots.field("text_bytes").written == Written::absent ? "text" : "text_bytes";
    if (A::kMinimumLength + a.text.size() > A::kLargestLength)
        warn_at(spots, record, text,
                format("%zu characters and a length of %zu: an ATIS text holds at most %u characters and its NUL "
                       "(a length of at most %u), since the format reads it into a buffer of %u bytes; shorten it",
                       std::min(a.text.find('\0'), a.text.size()), A::kMinimumLength + a.text.size(),
                       A::kLargestLength - A::kMinimumLength - 1, A::kLargestLength,
                       A::kLargestLength - A::kMinimumLength));
    if (a.length && *a.length != AtisRecord::kMinimumLength + a.text.size())
        warn_at(spots, record, AtisRecord::kLength.name,
                format("%u, but the text holds %zu bytes: the converter reads %u - 16 bytes of text, so the rest of "
                       "the package is read out of step",
                       *a.length, a.text.size(), *a.length));
    else if (a.text.find('\0') == std::string::npos)
        warn_at(spots, record, text,
                "the text has no NUL: the converter writes the text up to its first NUL, so it runs on into the "
                "bytes that follow");
}

std::vector<TextWarning> PackageLint::finish(const pkg::Package& p) {
    if (!frequencies_given_ && !p.vors.empty())
        warn(first_vor_line_, "[vor_frequencies]", "",
             "missing: the lowest and highest VOR frequencies are then 108.00 MHz, and the frequency table leads "
             "to no VOR on another frequency");
    pkg::for_each_section(p, [&](const SectionInfo& s, const auto&, const auto& records) {
        const char* name = s.count_key;
        const std::size_t size = records.size();
        const auto it = counts_.find(name);
        if (it == counts_.end() || it->second.first == static_cast<std::int64_t>(size)) return;
        warn(it->second.second, "[counts]", name,
             format("%d, but the text has %zu [[%s]] record%s: the converter reads %d, so the package is read out of "
                    "step from there on",
                    it->second.first, size, s.key, size == 1 ? "" : "s", std::max<int>(it->second.first, 0)));
    });
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const TextWarning& a, const TextWarning& b) { return a.line < b.line; });
    return std::move(warnings_);
}

}  // namespace zeb::text
