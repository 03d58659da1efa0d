#include "tools/zebimport/import_report.hpp"

#include "platform/text.hpp"
#include "platform/version.hpp"
#include "tools/package_text/toml_guard.hpp"

namespace zeb::import {

namespace {

constexpr std::size_t kVersionLineShown = 100;

// The version line as far as it describes the data: the licence text
// that follows in the published files is left out.
std::string version_shown(const std::string& line) {
    std::string shown = line.substr(0, line.find("Copyright"));
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '.' || shown.back() == ',')) shown.pop_back();
    if (shown.size() > kVersionLineShown) shown = shown.substr(0, kVersionLineShown) + "...";
    return shown;
}

std::string degrees(double v) { return format("%.6g", v); }

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string opening_comment(const ImportRun& run) {
    std::string out;
    out += "# Airports, runways, VORs and NDBs of a region, written by zebimport " ZEB_VERSION ".\n";
    out += "# zebpack THIS.txt -o NAME.zeb makes the package; zeb2bgl NAME installs it.\n";
    out += "#\n";
    const std::optional<Region>& r = run.options().region;
    const bool box = r && (r->south != -90 || r->west != -180 || r->north != 90 || r->east != 180);
    if (box)
        out += "# Region: " + degrees(r->south) + "," + degrees(r->west) + "," + degrees(r->north) + "," +
               degrees(r->east) + " (south, west, north, east in degrees)\n";
    else if (!r || !r->near)
        out += "# Region: the whole world\n";
    if (r && r->near) out += "# " + std::string(box ? "And within " : "Region: within ") + text::comment_text(r->near->named) + "\n";
    if (!run.options().idents.empty()) {
        std::string list;
        for (const std::string& ident : run.options().idents) list += (list.empty() ? "" : ",") + ident;
        out += "# Identifiers: " + text::comment_text(list) + "\n";
    }
    out += "# Sources:\n";
    for (const SourceNote& s : run.sources())
        out += "#   " + text::comment_text(s.path) + ": " + s.format +
               (s.version_line.empty() ? "" : ", \"" + text::comment_text(version_shown(s.version_line)) + "\"") + "\n";
    out += "#\n";
    out += "# The airport record holds no name: each airport's name stands in the\n";
    out += "# comment of its table. Fields the sources do not give take the defaults\n";
    out += "# that zebimport(1) lists.\n";
    return out;
}

std::string closing_line(const ImportRun& run, const MappedPackage& m) {
    const pkg::Package& p = m.package;
    std::size_t runways = 0;
    for (const pkg::Airport& a : p.airports) runways += a.runways.size();
    std::string line = plural(p.airports.size(), "airport", "airports") + " (" +
                       plural(runways, "runway", "runways") + "), " + plural(p.vors.size(), "VOR", "VORs") + ", " +
                       plural(p.ndbs.size(), "NDB", "NDBs");
    std::string left;
    const auto add = [&](std::uint64_t n, const char* one, const char* many) {
        if (n == 0) return;
        left += (left.empty() ? "" : ", ") + plural(n, one, many);
    };
    add(run.skipped(Skip::unreadable_line), "unreadable line", "unreadable lines");
    add(run.skipped(Skip::unknown_row), "row of an unknown kind", "rows of unknown kinds");
    add(run.skipped(Skip::closed_airport), "closed airport", "closed airports");
    add(run.skipped(Skip::non_land_airport), "seaplane base or heliport", "seaplane bases and heliports");
    add(run.skipped(Skip::airport_without_position), "airport without a position", "airports without a position");
    add(run.skipped(Skip::closed_runway), "closed runway", "closed runways");
    add(run.skipped(Skip::non_land_runway), "water runway or helipad", "water runways and helipads");
    add(run.skipped(Skip::duplicate), "duplicate", "duplicates");
    add(m.counts.vors_off_band, "VOR outside 108.00 to 117.95 MHz", "VORs outside 108.00 to 117.95 MHz");
    add(m.counts.ndbs_off_band, "NDB outside 0 to 9999.9 kHz", "NDBs outside 0 to 9999.9 kHz");
    if (!left.empty()) line += "; left out: " + left;
    std::string changed;
    const auto change = [&](std::uint64_t n, const char* one, const char* many) {
        if (n == 0) return;
        changed += (changed.empty() ? "" : ", ") + plural(n, one, many);
    };
    change(m.counts.idents_cut, "identifier cut to 5 characters", "identifiers cut to 5 characters");
    change(m.counts.names_cut, "name cut to 24 characters", "names cut to 24 characters");
    change(m.counts.idents_changed, "identifier with characters outside ASCII as \"?\"",
           "identifiers with characters outside ASCII as \"?\"");
    change(m.counts.names_changed, "name with characters outside ASCII as \"?\"",
           "names with characters outside ASCII as \"?\"");
    change(m.counts.negative_displaced, "negative displaced threshold as 0", "negative displaced thresholds as 0");
    if (!changed.empty()) line += "; " + changed;
    return line;
}

}  // namespace zeb::import
