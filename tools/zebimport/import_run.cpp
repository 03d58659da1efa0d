#include "tools/zebimport/import_run.hpp"

#include <cmath>

namespace zeb::import {

std::optional<std::size_t> ImportRun::add_airport(ImportedAirport airport) {
    if (!in_region(airport.position)) return std::nullopt;
    if (kept_index_.count(airport.ident)) {
        skip(Skip::duplicate);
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
    if (beacon.kind == BeaconKind::vor ? !options_.vors : !options_.ndbs) return;
    if (!in_region(beacon.position)) return;
    // One station from two sources: the same kind, identifier and frequency
    // (to the kilohertz).
    const long long khz = std::llround(beacon.kind == BeaconKind::vor ? beacon.frequency * 1000 : beacon.frequency);
    if (!beacon_keys_.insert({static_cast<int>(beacon.kind), beacon.ident, khz}).second) {
        skip(Skip::duplicate);
        return;
    }
    beacons_.push_back(std::move(beacon));
}

void ImportRun::unreadable(const SourceLines& source, const std::string& what) {
    std::fprintf(warnings_, "%s:%llu: %s\n", source.path().c_str(),
                 static_cast<unsigned long long>(source.line_number()), what.c_str());
    skip(Skip::unreadable_line);
}

std::uint64_t ImportRun::skipped(Skip why) const {
    const auto it = skipped_.find(why);
    return it == skipped_.end() ? 0 : it->second;
}

}  // namespace zeb::import
