// The map of a package as a standalone SVG picture, as GeoJSON (RFC 7946)
// and as an interactive HTML page.
#pragma once

#include <string>
#include <vector>

#include "tools/zebmap/package_map.hpp"

namespace zeb::map {

// A picture in the package's own projection (equirectangular, true to scale
// at its middle latitude): a latitude and longitude grid, a scale, the
// records with their labels, and what remove.lst leaves out in grey.
std::string svg_map(const PackageMap& map);

// A FeatureCollection of one feature per record, in package order.
std::string geojson_map(const PackageMap& map);

// One HTML page that needs nothing else: Leaflet, the page's script and
// style and the records are inside it, and it fetches nothing. The sections
// are those of remove.lst the map was made with, for its key.
std::string html_map(const PackageMap& map, const std::vector<std::string>& sections);

}  // namespace zeb::map
