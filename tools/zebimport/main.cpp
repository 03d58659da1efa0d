// zebimport: the package text of a region from the world's open
// aeronautical data (apt.dat, nav.dat, the OurAirports files).
#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program/tool_main.hpp"
#include "platform/text.hpp"
#include "tools/zebimport/import_report.hpp"
#include "tools/zebimport/package_mapping.hpp"
#include "tools/zebimport/record_units.hpp"
#include "tools/zebimport/source_readers.hpp"
#include "tools/zebimport/words.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

const char* const kTool = "zebimport";

const char* const kHelp =
    "Usage: zebimport [--bounds S,W,N,E] [--ident IDENTS] [--near IDENT,NM]\n"
    "                 [--airports-only | --navaids-only | --type KINDS] FILE...\n"
    "                 [-o TEXT]\n"
    "Writes the package text (zeb-text(5)) of the airports, runways, VORs and NDBs\n"
    "that the files give inside the bounds; zebpack TEXT -o NAME.zeb makes the\n"
    "package. The files are apt.dat (versions 1000 and 1100), nav.dat (810 and\n"
    "1100) and OurAirports' airports.csv, runways.csv and navaids.csv, plain or\n"
    "gzipped, in any mix and order; each is told by its first lines.\n"
    "\n"
    "  --bounds S,W,N,E  the region: south, west, north and east edges in degrees\n"
    "                    (a west edge east of the east edge goes across the 180°\n"
    "                    meridian); without it, the whole world\n"
    "  --ident IDENTS    only the airports (with their runways) and beacons of\n"
    "                    these identifiers, separated by commas, wherever they lie\n"
    "  --near IDENT,NM   only what lies within NM nautical miles of the one\n"
    "                    airport or beacon of that identifier\n"
    "  --airports-only   only airports and their runways\n"
    "  --navaids-only    only VORs and NDBs\n"
    "  --type KINDS      only these kinds, separated by commas: airports, vors,\n"
    "                    ndbs\n"
    "  -o TEXT           write the text to TEXT (replaced as a whole once it is\n"
    "                    written) instead of standard output; -o - is standard\n"
    "                    output\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "A line that cannot be read is skipped with FILE:LINE and what is wrong on\n"
    "standard error; a closing line there counts what was written and what was\n"
    "left out (closed airports, seaplane bases, heliports, rows of unknown kinds,\n"
    "...). zebimport(1) gives every field's source and default.\n"
    "\n"
    "Exit status: 0 the text was written, 1 the region holds nothing of the kinds\n"
    "asked for, 2 a usage error, a file of an unknown format or version, or a file\n"
    "that cannot be read or written, 3 more records of a kind than a package holds\n"
    "(give smaller bounds).\n";

int usage(const std::string& problem) { return zeb::tools::usage_error(kTool, problem); }

// The order in which the formats are read: airports before the runways
// listed apart, which join them.
int reading_order(zeb::import::Format f) {
    using zeb::import::Format;
    switch (f) {
        case Format::apt_dat: return 0;
        case Format::ourairports_airports: return 1;
        case Format::ourairports_runways: return 2;
        case Format::nav_dat: return 3;
        case Format::ourairports_navaids: return 4;
    }
    return 5;
}

// --type's list, into the options; false with the problem.
bool read_kinds(const std::string& list, zeb::import::ImportOptions& o, std::string& problem) {
    o.airports = o.vors = o.ndbs = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string kind = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (kind == "airports" || kind == "airport") o.airports = true;
        else if (kind == "vors" || kind == "vor") o.vors = true;
        else if (kind == "ndbs" || kind == "ndb") o.ndbs = true;
        else {
            problem = "--type takes airports, vors and ndbs separated by commas, not '" + kind + "'";
            return false;
        }
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Opens and reads the files into the run, airports first; a status when
// that fails. A file that cannot be opened or read ends the run
// (SourceError).
std::optional<int> read_sources(const std::vector<std::string>& paths, zeb::import::ImportRun& run) {
    using namespace zeb::import;
    std::vector<OpenedSource> sources;
    for (const std::string& path : paths) sources.push_back(open_source(path));
    std::stable_sort(sources.begin(), sources.end(), [](const OpenedSource& a, const OpenedSource& b) {
        return reading_order(a.format) < reading_order(b.format);
    });
    const auto given = [&](Format f) {
        return std::any_of(sources.begin(), sources.end(), [&](const OpenedSource& s) { return s.format == f; });
    };
    if (run.options().airports && given(Format::ourairports_runways) && !given(Format::ourairports_airports))
        return usage("runways.csv names its airports only: give airports.csv with it");

    for (OpenedSource& s : sources) {
        run.add_source({s.lines->path(), format_name(s), s.version_line});
        // The file's count of lines that cannot be read comes before the
        // line that ends the run, which a failing read still ends.
        try {
            read_source(s, run);
        } catch (const SourceError&) {
            run.finish_source();
            throw;
        }
        run.finish_source();
        s.lines.reset();
    }
    return std::nullopt;
}

// --ident's list, into the options; false with the problem.
bool read_idents(const std::string& list, zeb::import::ImportOptions& o, std::string& problem) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string ident = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (ident.empty()) {
            problem = "--ident takes identifiers separated by commas (KSFO,KOAK,SFO), not '" + list + "'";
            return false;
        }
        o.idents.insert(zeb::folded_case(ident));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// --near IDENT,NM: a first reading of the files finds the one airport or
// beacon of the identifier, whose circle then joins the region. A status
// when that fails.
std::optional<int> find_near(const std::string& value, const std::vector<std::string>& paths,
                             zeb::import::ImportOptions& options) {
    using namespace zeb::import;
    const std::size_t comma = value.rfind(',');
    const std::string ident = zeb::folded_case(value.substr(0, comma == std::string::npos ? 0 : comma));
    const std::optional<double> nm =
        comma == std::string::npos ? std::nullopt : number(std::string_view(value).substr(comma + 1));
    if (ident.empty() || !nm || *nm <= 0)
        return usage("--near takes an identifier and a distance in nautical miles (KSFO,30), not '" + value + "'");
    if (std::find(paths.begin(), paths.end(), "-") != paths.end())
        return usage("--near reads the files twice: name them, not standard input");
    ImportOptions find;
    find.idents = {ident};
    ImportRun finder(find, nullptr);
    if (const std::optional<int> status = read_sources(paths, finder)) return status;

    struct Found {
        std::string what;
        Position at;
    };
    std::vector<Found> found;
    const auto where = [&](std::size_t source, std::uint64_t line) {
        return finder.sources().at(source).path + ":" + std::to_string(line);
    };
    for (const ImportedAirport& a : finder.airports())
        found.push_back({zeb::format("airport %s at %.6g, %.6g (%s)", a.ident.c_str(), a.position.latitude,
                                     a.position.longitude, where(a.source, a.line).c_str()),
                         a.position});
    for (const ImportedBeacon& b : finder.beacons()) {
        const bool vor = b.kind == BeaconKind::vor;
        found.push_back({zeb::format("%s %s on %s at %.6g, %.6g (%s)", vor ? "VOR" : "NDB", b.ident.c_str(),
                                     (vor ? zeb::format("%.2f MHz", b.frequency) : zeb::format("%.1f kHz", b.frequency)).c_str(),
                                     b.position.latitude, b.position.longitude, where(b.source, b.line).c_str()),
                         b.position});
    }
    if (found.empty()) return usage("--near: no airport, VOR or NDB of the files is named " + ident);
    if (found.size() > 1) {
        std::string list;
        for (const Found& f : found) list += (list.empty() ? "" : "; ") + f.what;
        return usage("--near: " + ident + " names " + std::to_string(found.size()) + " records: " + list +
                     "; give --bounds around the one meant");
    }
    if (!options.region) options.region = Region{};
    options.region->near = Circle{found.front().at, *nm * kMetresPerNauticalMile,
                                  zeb::format("%g NM of %s", *nm, found.front().what.c_str())};
    return std::nullopt;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
    using namespace zeb::import;
    const auto read = zeb::tools::read_command_line(argc, argv, {kTool, kHelp},
                                                    {{nullptr, 'o', "a file name"},
                                                     {"bounds", 0, "S,W,N,E"},
                                                     {"airports-only"},
                                                     {"navaids-only"},
                                                     {"type", 0, "a list of kinds"},
                                                     {"ident", 0, "a list of identifiers"},
                                                     {"near", 0, "IDENT,NM"}});
    if (const int* status = std::get_if<int>(&read)) return *status;
    const zeb::tools::CommandLine& line = std::get<zeb::tools::CommandLine>(read);
    if (line.operands.empty()) return usage("no file given");

    ImportOptions options;
    if (const std::optional<std::string> bounds = line.value("bounds")) {
        RegionOrProblem r = parse_region(*bounds);
        if (!r.region) return usage(r.problem);
        options.region = r.region;
    }
    const int only = line.has("airports-only") + line.has("navaids-only") + line.has("type");
    if (only > 1) return usage("give one of --airports-only, --navaids-only and --type");
    if (line.has("airports-only")) options.vors = options.ndbs = false;
    if (line.has("navaids-only")) options.airports = false;
    if (const std::optional<std::string> kinds = line.value("type")) {
        std::string problem;
        if (!read_kinds(*kinds, options, problem)) return usage(problem);
    }
    if (const std::optional<std::string> idents = line.value("ident")) {
        std::string problem;
        if (!read_idents(*idents, options, problem)) return usage(problem);
    }

    if (const std::optional<std::string> near = line.value("near")) {
        if (const std::optional<int> status = find_near(*near, line.operands, options)) return *status;
    }

    ImportRun run(options, stderr);
    if (const std::optional<int> status = read_sources(line.operands, run)) return *status;

    const MappedPackage mapped = map_package(run);  // more records than a package holds: TooManyRecords
    const zeb::pkg::Package& p = mapped.package;
    const std::string closing = closing_line(run, mapped);
    if (p.airports.empty() && p.vors.empty() && p.ndbs.empty()) {
        std::fprintf(stderr, "%s: the region holds nothing of the kinds asked for: nothing written (%s)\n", kTool,
                     closing.c_str());
        return zeb::tools::kToolInputRefused;
    }
    zeb::text::PackageText text{p, std::nullopt};
    const std::string out = opening_comment(run) + zeb::text::package_tables(text, {}, mapped.airport_names);
    const std::string target = line.value("o").value_or("-");
    if (!zeb::tools::write_output(kTool, target, out)) return zeb::tools::kToolUsageOrFile;
    std::fprintf(stderr, "%s: %s\n", kTool, closing.c_str());
    return zeb::tools::kToolDone;
}

}  // namespace

int main(int argc, char** argv) {
    return zeb::tools::run_guarded(kTool, [&] { return run(argc, argv); });
}
