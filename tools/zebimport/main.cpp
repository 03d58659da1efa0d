// zebimport: the package text of a region from the world's open
// aeronautical data (apt.dat, nav.dat, the OurAirports files).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program/tool_main.hpp"
#include "tools/zebimport/import_report.hpp"
#include "tools/zebimport/package_mapping.hpp"
#include "tools/zebimport/source_readers.hpp"
#include "tools/package_text/text_writer.hpp"

namespace {

const char* const kTool = "zebimport";

const char* const kHelp =
    "Usage: zebimport [--bounds S,W,N,E] [--airports-only | --navaids-only]\n"
    "                 [--type KINDS] FILE... [-o TEXT]\n"
    "Writes the package text (zeb-text(5)) of the airports, runways, VORs and NDBs\n"
    "that the files give inside the bounds; zebpack TEXT -o NAME.zeb makes the\n"
    "package. The files are apt.dat (versions 1000 and 1100), nav.dat (810 and\n"
    "1100) and OurAirports' airports.csv, runways.csv and navaids.csv, plain or\n"
    "gzipped, in any mix and order; each is told by its first lines.\n"
    "\n"
    "  --bounds S,W,N,E  the region: south, west, north and east edges in degrees\n"
    "                    (a west edge east of the east edge goes across the 180°\n"
    "                    meridian); without it, the whole world\n"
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

}  // namespace

namespace {

int run(int argc, char** argv) {
    using namespace zeb::import;
    const auto read = zeb::tools::read_command_line(argc, argv, {kTool, kHelp},
                                                    {{nullptr, 'o', "a file name"},
                                                     {"bounds", 0, "S,W,N,E"},
                                                     {"airports-only"},
                                                     {"navaids-only"},
                                                     {"type", 0, "a list of kinds"}});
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

    ImportRun run(options, stderr);
    std::vector<OpenedSource> sources;
    try {
        for (const std::string& path : line.operands) sources.push_back(open_source(path));
    } catch (const SourceError& e) {
        std::fprintf(stderr, "%s: %s\n", kTool, e.what());
        return zeb::tools::kToolUsageOrFile;
    }
    std::stable_sort(sources.begin(), sources.end(), [](const OpenedSource& a, const OpenedSource& b) {
        return reading_order(a.format) < reading_order(b.format);
    });
    const auto given = [&](Format f) {
        return std::any_of(sources.begin(), sources.end(), [&](const OpenedSource& s) { return s.format == f; });
    };
    if (options.airports && given(Format::ourairports_runways) && !given(Format::ourairports_airports))
        return usage("runways.csv names its airports only: give airports.csv with it");

    for (OpenedSource& s : sources) {
        run.add_source({s.lines->path(), format_name(s), s.version_line});
        try {
            read_source(s, run);
        } catch (const SourceError& e) {
            run.finish_source();
            std::fprintf(stderr, "%s: %s\n", kTool, e.what());
            return zeb::tools::kToolUsageOrFile;
        }
        run.finish_source();
        s.lines.reset();
    }

    MappedPackage mapped;
    try {
        mapped = map_package(run);
    } catch (const TooManyRecords& e) {
        std::fprintf(stderr, "%s: %s; nothing written\n", kTool, e.what());
        return zeb::tools::kToolBeyondPackage;
    }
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
