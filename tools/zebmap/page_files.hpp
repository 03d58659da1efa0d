// The map page's own files and the Leaflet library it carries, embedded
// when zebmap is built (from Debian's libjs-leaflet).
#pragma once

#include <string>

namespace zeb::map::page {

extern const char* const kLeafletVersion;  // "1.7.1"
std::string leaflet_script();
std::string leaflet_style();
std::string page_script();
std::string page_style();
std::string page_body();  // the page's panel: search, switches, key, details

}  // namespace zeb::map::page
