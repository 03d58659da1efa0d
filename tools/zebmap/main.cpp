// zebmap: a map of what a scenery package holds, as SVG, GeoJSON or an HTML page.
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/exclusions/exclusion_lists.hpp"
#include "platform/files.hpp"
#include "platform/program/command_line.hpp"
#include "platform/program/tool_main.hpp"
#include "platform/program/tool_output.hpp"
#include "platform/text.hpp"
#include "tools/zebmap/map_writers.hpp"
#include "tools/zebmap/package_map.hpp"

namespace {

const char* const kHelp =
    "Usage: zebmap PACKAGE.zeb [SECTION ...] [--bounds S,W,N,E]\n"
    "              -o MAP.svg|MAP.geojson|MAP.html\n"
    "Draws a map of what the package holds: airports with their runways to scale\n"
    "and heading, VORs and NDBs with their ranges, scenery object boxes, point\n"
    "records and ATIS positions, with labels, a latitude and longitude grid and a\n"
    "scale; geographic areas, which have no place, are listed beside the map.\n"
    "What the named sections of remove.lst (in the current folder) leave out is\n"
    "shown in grey, as zeb2bgl PACKAGE SECTION ... would leave it out.\n"
    "\n"
    "  -o MAP.svg      a standalone SVG picture\n"
    "  -o MAP.geojson  GeoJSON (RFC 7946), one feature per record (also .json)\n"
    "  -o MAP.html     one interactive page, whole in itself: pan, zoom, search,\n"
    "                  a switch per kind, a record's fields at a click (also .htm)\n"
    "  -o -            standard output, in the --format given\n"
    "  --format F      svg, geojson or html, whatever the map's name\n"
    "  --bounds S,W,N,E  only the part of the package from latitude S to N and\n"
    "                  longitude W to E, in degrees (north and east positive;\n"
    "                  W east of E goes across the 180th meridian)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 the map was written, 1 the package is damaged, 2 a usage\n"
    "error or a file that cannot be read or written.\n";

int usage(const std::string& problem) { return zeb::tools::usage_error("zebmap", problem); }

// "S,W,N,E" in degrees: south-west and north-east.
std::optional<std::pair<zeb::map::LatLon, zeb::map::LatLon>> read_bounds(const std::string& text) {
    double v[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos) return std::nullopt;
        const std::string part = text.substr(at, end - at);
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || !std::isfinite(v[i]))
            return std::nullopt;
        at = end + 1;
    }
    const double south = v[0], west = v[1], north = v[2], east = v[3];
    // A west edge east of the east edge goes across the 180th meridian.
    if (south < -90 || north > 90 || south >= north || west < -180 || west > 180 || east < -180 || east > 180 ||
        west == east)
        return std::nullopt;
    return std::pair{zeb::map::LatLon{south, west}, zeb::map::LatLon{north, east}};
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    const auto read = zeb::tools::read_command_line(argc, argv, {"zebmap", kHelp},
                                                    {{nullptr, 'o', "a file name"},
                                                     {"format", 0, "svg, geojson or html"},
                                                     {"bounds", 0, "S,W,N,E"}});
    if (const int* status = std::get_if<int>(&read)) return *status;
    const zeb::tools::CommandLine& command_line = std::get<zeb::tools::CommandLine>(read);
    if (command_line.operands.empty()) return usage("no package given");
    const std::string package = command_line.operands.front();
    const std::vector<std::string> sections(command_line.operands.begin() + 1, command_line.operands.end());
    const std::optional<std::string> output = command_line.value("o");
    if (!output) return usage("no map named (-o MAP.svg, -o MAP.geojson or -o MAP.html)");

    std::string format;
    if (const std::optional<std::string> given = command_line.value("format")) {
        if (*given != "svg" && *given != "geojson" && *given != "html")
            return usage("--format is svg, geojson or html, not " + *given);
        format = *given;
    } else if (zeb::ends_with_ignoring_case(*output, ".svg")) {
        format = "svg";
    } else if (zeb::ends_with_ignoring_case(*output, ".html") || zeb::ends_with_ignoring_case(*output, ".htm")) {
        format = "html";
    } else if (zeb::ends_with_ignoring_case(*output, ".geojson") || zeb::ends_with_ignoring_case(*output, ".json")) {
        format = "geojson";
    } else {
        return usage("the map's name must end in .svg, .geojson, .json or .html (or give --format): " + *output);
    }

    std::optional<std::pair<zeb::map::LatLon, zeb::map::LatLon>> view;
    if (const std::optional<std::string> bounds = command_line.value("bounds")) {
        view = read_bounds(*bounds);
        if (!view)
            return usage("--bounds is S,W,N,E in degrees, south below north and west apart from east (west east of "
                         "east goes across the 180th meridian), within -90 to 90 and -180 to 180: " +
                         *bounds);
    }

    std::string path = package == "-" ? package : zeb::existing_or_given(package);
    if (package != "-" && !zeb::file_exists(path) && zeb::split_path(package).leaf.find('.') == std::string::npos)
        path = zeb::existing_or_given(package + ".zeb");
    const std::optional<std::string> bytes = zeb::tools::read_whole_file("zebmap", path);
    if (!bytes) return zeb::tools::kToolUsageOrFile;

    // A list too long and a damaged package end the run (ToolError).
    std::vector<std::string> arguments = {"zebmap", package};
    arguments.insert(arguments.end(), sections.begin(), sections.end());
    const std::string list_path = zeb::existing_or_given("remove.lst");
    const zeb::ExclusionLists exclusions = zeb::map::exclusion_lists(list_path, arguments);
    const std::span<const std::uint8_t> package_bytes(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                                      bytes->size());
    zeb::map::PackageMap map = zeb::map::map_package(package_bytes, exclusions, path);
    if (format != "svg") zeb::map::name_excluding_sections(map, package_bytes, list_path, package, sections);
    if (view) zeb::map::crop(map, view->first, view->second);
    const std::string text = format == "svg"    ? zeb::map::svg_map(map)
                             : format == "html" ? zeb::map::html_map(map, sections)
                                                : zeb::map::geojson_map(map);
    return zeb::tools::write_output("zebmap", *output, text) ? zeb::tools::kToolDone : zeb::tools::kToolUsageOrFile;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded("zebmap", [&] { return run(argc, argv); });
}
