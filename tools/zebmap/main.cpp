// zebmap: a map of what a scenery package holds, as SVG or GeoJSON.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/exclusions/exclusion_lists.hpp"
#include "platform/files.hpp"
#include "platform/version.hpp"
#include "tools/common/tool_main.hpp"
#include "tools/zebmap/map_writers.hpp"
#include "tools/zebmap/package_map.hpp"

namespace {

const char* const kHelp =
    "Usage: zebmap PACKAGE.zeb [SECTION ...] -o MAP.svg|MAP.geojson\n"
    "Draws a map of what the package holds: airports with their runways to scale\n"
    "and heading, VORs and NDBs with their ranges, scenery object boxes, point\n"
    "records and ATIS positions, with labels, a latitude and longitude grid and a\n"
    "scale; geographic areas, which have no place, are listed beside the map.\n"
    "What the named sections of remove.lst (in the current folder) leave out is\n"
    "shown in grey, as zeb2bgl PACKAGE SECTION ... would leave it out.\n"
    "\n"
    "  -o MAP.svg      a standalone SVG picture\n"
    "  -o MAP.geojson  GeoJSON (RFC 7946), one feature per record (also .json)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 the map was written, 1 the package is damaged, 2 a usage\n"
    "error or a file that cannot be read or written.\n";

int usage(const std::string& problem) { return zeb::tools::usage_error("zebmap", problem); }

bool ends_with(const std::string& s, const std::string& end) {
    if (s.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The package's name without its folder and from its first "." on, as
// zeb2bgl names its outputs.
std::string base_name(const std::string& path) {
    const std::string leaf = zeb::split_path(path).leaf;
    return leaf.substr(0, leaf.find('.'));
}

// Writes the whole text under a temporary name beside the output, then
// renames it into place, so that no half-written map is ever left.
bool write_replacing(const std::string& path, const std::string& text) {
    const zeb::PathParts parts = zeb::split_path(path);
    std::string temporary = parts.folder + "." + parts.leaf + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    const mode_t mask = umask(0);
    umask(mask);
    if (fd >= 0) fchmod(fd, 0666 & ~mask);  // a map like any other new file, not private
    if (fd < 0) {
        std::fprintf(stderr, "zebmap: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (done < text.size() || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "zebmap: cannot write %s: %s\n", path.c_str(),
                     std::strerror(done < text.size() ? saved : errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string package, output;
    std::vector<std::string> sections;
    bool options = true, output_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && zeb::tools::answer_standard_option(arg, "zebmap", ZEB_VERSION, kHelp)) return 0;
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "-o") {
            if (output_given) return usage("give -o once");
            if (++i == argc) return usage("-o needs a file name");
            output = argv[i];
            output_given = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (package.empty()) {
            package = arg;
        } else {
            sections.push_back(arg);
        }
    }
    if (package.empty()) return usage("no package given");
    if (!output_given) return usage("no map named (-o MAP.svg or -o MAP.geojson)");
    const bool svg = ends_with(output, ".svg");
    if (!svg && !ends_with(output, ".geojson") && !ends_with(output, ".json"))
        return usage("the map's name must end in .svg, .geojson or .json: " + output);

    std::string path = zeb::existing_or_given(package);
    if (!zeb::file_exists(path) && zeb::split_path(package).leaf.find('.') == std::string::npos)
        path = zeb::existing_or_given(package + ".zeb");
    const std::optional<std::string> bytes = zeb::tools::read_whole_file("zebmap", path);
    if (!bytes) return 2;

    std::vector<std::string> arguments = {"zebmap", package};
    arguments.insert(arguments.end(), sections.begin(), sections.end());
    const zeb::ExclusionLists exclusions = zeb::load_exclusion_lists(zeb::existing_or_given("remove.lst"), arguments);

    zeb::map::PackageMap map;
    try {
        map = zeb::map::map_package(
            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, exclusions, base_name(path));
    } catch (const zeb::map::DamagedPackage& e) {
        std::fprintf(stderr, "zebmap: %s: damaged package: %s\n", path.c_str(), e.what());
        return 1;
    }
    return write_replacing(output, svg ? zeb::map::svg_map(map) : zeb::map::geojson_map(map)) ? 0 : 2;
}
