// The map of a package as a standalone SVG picture and as GeoJSON (RFC 7946).
#pragma once

#include <string>

#include "tools/zebmap/package_map.hpp"

namespace zeb::map {

// A picture in the package's own projection (equirectangular, true to scale
// at its middle latitude): a latitude and longitude grid, a scale, the
// records with their labels, and what remove.lst leaves out in grey.
std::string svg_map(const PackageMap& map);

// A FeatureCollection of one feature per record, in package order.
std::string geojson_map(const PackageMap& map);

}  // namespace zeb::map
