#include <array>

#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

namespace {

constexpr std::array<const char*, 17> kPartNames = {
    "start",   "bounds",         "airport_count", "airports",    "vor_count", "vor_frequencies",
    "vors",    "ndb_count",      "ndbs",          "point_count", "points",    "object_count",
    "objects", "geo_area_count", "geo_areas",     "atis_count",  "atis",
};

}  // namespace

const char* part_name(Part part) { return kPartNames[static_cast<std::size_t>(part)]; }

std::optional<Part> part_named(const std::string& name) {
    for (std::size_t i = 0; i < kPartNames.size(); ++i)
        if (name == kPartNames[i]) return static_cast<Part>(i);
    return std::nullopt;
}

Bytes assemble(const PackageText& text) {
    // The package's items up to the tail's, then the tail.
    return text.package.bytes_until([&](Part part, Bytes& out) {
        if (!text.tail || text.tail->after != part) return false;
        append_bytes(out, text.tail->bytes);
        return true;
    });
}

}  // namespace zeb::text
