#include "tools/zebimport/import_run.hpp"

#include <cmath>

#include "platform/text.hpp"
#include "tools/zebimport/runway_geometry.hpp"

namespace zeb::import {

namespace {

std::string where(const std::vector<SourceNote>& sources, std::size_t source, std::uint64_t line) {
    return format("%s:%llu", source < sources.size() ? sources[source].path.c_str() : "-",
                  static_cast<unsigned long long>(line));
}

}  // namespace

std::optional<std::size_t> ImportRun::add_airport(ImportedAirport airport) {
    if (!selected(airport.ident, airport.position)) return std::nullopt;
    airport.source = sources_.empty() ? 0 : sources_.size() - 1;
    if (const auto kept = kept_index_.find(airport.ident); kept != kept_index_.end()) {
        const ImportedAirport& first = airports_[kept->second];
        left_out(airport.source, airport.line, Skip::duplicate,
                 "airport " + airport.ident + " left out: " + where(sources_, first.source, first.line) +
                     " gives its identifier already");
        return std::nullopt;
    }
    kept_index_[airport.ident] = airports_.size();
    airports_.push_back(std::move(airport));
    return airports_.size() - 1;
}

ImportedAirport* ImportRun::kept_airport(const std::string& ident) {
    const auto it = kept_index_.find(ident);
    if (it == kept_index_.end() || !airports_[it->second].runways_listed_apart) return nullptr;
    return &airports_[it->second];
}

void ImportRun::add_beacon(ImportedBeacon beacon) {
    if (!wants(beacon.kind) || !selected(beacon.ident, beacon.position)) return;
    beacon.source = sources_.empty() ? 0 : sources_.size() - 1;
    // One station given twice, by two sources or one: the same kind,
    // identifier and frequency (to the kilohertz), and close by. Beacons of
    // one identifier and frequency far apart are distinct stations.
    const bool vor = beacon.kind == BeaconKind::vor;
    const long long khz = std::llround(vor ? beacon.frequency * 1000 : beacon.frequency);
    std::vector<std::size_t>& same = beacon_keys_[{static_cast<int>(beacon.kind), beacon.ident, khz}];
    for (const std::size_t i : same) {
        const ImportedBeacon& first = beacons_[i];
        const double metres = distance_metres(first.position, beacon.position);
        if (metres > kDuplicateMetres) continue;
        left_out(beacon.source, beacon.line, Skip::duplicate,
                 format("%s %s on %s left out: the same as %s, %.1f km away", vor ? "VOR" : "NDB",
                        beacon.ident.c_str(),
                        (vor ? format("%.2f MHz", beacon.frequency) : format("%.1f kHz", beacon.frequency)).c_str(),
                        where(sources_, first.source, first.line).c_str(), metres / 1000));
        return;
    }
    same.push_back(beacons_.size());
    beacons_.push_back(std::move(beacon));
}

void ImportRun::unreadable(const SourceLines& source, const std::string& what) {
    unreadable(source, source.line_number(), what);
}

void ImportRun::unreadable(const SourceLines& source, std::uint64_t line, const std::string& what) {
    // A file of junk (gzip data that decodes to gigabytes of it) is not
    // told line by line.
    if (++unreadable_in_source_ <= kUnreadableShown && warnings_)
        std::fprintf(warnings_, "%s:%llu: %s\n", source.path().c_str(), static_cast<unsigned long long>(line),
                     what.c_str());
    skip(Skip::unreadable_line);
}

void ImportRun::finish_source() {
    if (unreadable_in_source_ > kUnreadableShown && !sources_.empty() && warnings_)
        std::fprintf(warnings_, "%s: and %llu more lines that cannot be read\n", sources_.back().path.c_str(),
                     static_cast<unsigned long long>(unreadable_in_source_ - kUnreadableShown));
    unreadable_in_source_ = 0;
}

void ImportRun::left_out(std::size_t source, std::uint64_t line, Skip why, const std::string& what) {
    if (warnings_) std::fprintf(warnings_, "%s: %s\n", where(sources_, source, line).c_str(), what.c_str());
    skip(why);
}

std::uint64_t ImportRun::skipped(Skip why) const {
    const auto it = skipped_.find(why);
    return it == skipped_.end() ? 0 : it->second;
}

}  // namespace zeb::import
