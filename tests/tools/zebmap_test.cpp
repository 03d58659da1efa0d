// zebmap on the sample: the GeoJSON parses and holds one feature per record,
// in package order, with what remove.lst leaves out marked; the SVG is
// well-formed XML and renders to a picture; a damaged package and a wrong
// command line are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <variant>

#include "platform/version.hpp"
#include "converter/conversion.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/exclusions/exclusion_lists.hpp"
#include "platform/text.hpp"
#include "tests/support/memory_folder.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tests/tools/json_reader.hpp"
#include "tools/zebmap/map_writers.hpp"
#include "tools/zebmap/package_map.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

// Searches the directories in their order and returns the first match, or an empty string if there
// is none. Empty entries of PATH are passed over. The callers assert on the result, so a missing
// tool fails the test instead of skipping it.
std::string on_path(const std::string& program) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string dir; std::getline(path, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
    return "";
}

// The program runs with the test's folder as its working directory, so arguments, outputs and the
// names in its messages can be plain file names.
RunResult zebmap(const TempFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {zebmap_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The sample package beside the sample's remove.lst.
class ZebmapSample : public ::testing::Test {
protected:
    void SetUp() override {
        // The parsed package is kept for the expectations, and the file is assembled from the same
        // parse, so the two agree. The list lies in the same folder because the runs name a
        // section such as BAYAREA but give no path to a list.
        const text::PackageText sample = text::text_to_package(text_of(testing::read_file(ZEB_SAMPLE_TEXT)), "s");
        package = sample.package;
        folder.write("SAMPLE.zeb", text::assemble(sample));
        folder.write("remove.lst", testing::read_file(ZEB_REMOVE_LST));
    }
    TempFolder folder;
    // Made anew for each test, so a test may change it and write it out under another name without
    // affecting the others.
    pkg::Package package;
};

TEST_F(ZebmapSample, GeoJsonHoldsOneFeaturePerRecordInPackageOrder) {
    const RunResult run = zebmap(folder, {"SAMPLE.zeb", "BAYAREA", "-o", "map.geojson"});
    ASSERT_EQ(run.status, 0) << run.output;
    // A run that succeeds prints nothing when its output goes to a file.
    EXPECT_EQ(run.output, "");
    const Json map = JsonReader(text_of(folder.read("map.geojson"))).document();
    EXPECT_EQ(map["type"].string(), "FeatureCollection");

    // The records of the package, as the text reader sees them.
    std::vector<std::pair<std::string, std::string>> records;  // kind, label
    for (const pkg::Airport& a : package.airports) {
        // Only airports get a label to compare; an empty string means that the label isn't
        // checked. The package pads idents to five characters, so the first four are the name
        // without its blank. The runways follow directly after their own airport, before the next
        // airport.
        records.emplace_back("airport", a.ident.substr(0, 4));
        for (std::size_t k = 0; k < a.runways.size(); ++k) records.emplace_back("runway", "");
    }
    for (std::size_t i = 0; i < package.vors.size(); ++i) records.emplace_back("vor", "");
    for (std::size_t i = 0; i < package.ndbs.size(); ++i) records.emplace_back("ndb", "");
    for (std::size_t i = 0; i < package.points.size(); ++i) records.emplace_back("point", "");
    for (std::size_t i = 0; i < package.objects.size(); ++i) records.emplace_back("object", "");
    for (std::size_t i = 0; i < package.geo_areas.size(); ++i) records.emplace_back("geo_area", "");
    for (std::size_t i = 0; i < package.atis.size(); ++i) records.emplace_back("atis", "");
    const std::vector<Json>& features = map["features"].array();
    // This has to stop the test on a mismatch, since the loop below indexes both lists with the
    // same number.
    ASSERT_EQ(features.size(), records.size());

    std::vector<std::string> excluded;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const Json& f = features[i];
        EXPECT_EQ(f["type"].string(), "Feature");
        const Json& p = f["properties"];
        EXPECT_EQ(p["kind"].string(), records[i].first) << i;
        if (!records[i].second.empty()) {
            EXPECT_EQ(p["label"].string(), records[i].second);
        }
        if (p["excluded"].boolean()) excluded.push_back(p["record"].string());
        const Json& g = f["geometry"];
        // A geographic area has no place on the map, so its geometry is null, and the checks of
        // coordinates have to be passed over.
        if (records[i].first == "geo_area") {
            EXPECT_TRUE(g.is_null());
            EXPECT_EQ(p["entries"].array().size(), 3u);
            continue;
        }
        if (records[i].first == "runway" || records[i].first == "object") {
            // A closed ring, counter-clockwise as RFC 7946 asks, within the Bay Area.
            EXPECT_EQ(g["type"].string(), "Polygon");
            const std::vector<Json>& ring = g["coordinates"].array().at(0).array();
            // Four corners and the first one again, which closes the ring.
            ASSERT_EQ(ring.size(), 5u);
            EXPECT_EQ(ring.front().array()[0].number(), ring.back().array()[0].number());
            EXPECT_EQ(ring.front().array()[1].number(), ring.back().array()[1].number());
            // The sum of the cross products is twice the signed area, positive when the corners
            // run counter-clockwise with longitude to the right and latitude up. The unit square
            // (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; walked the other way it gives
            // -2.
            double area = 0;
            for (std::size_t k = 0; k + 1 < ring.size(); ++k)
                area += ring[k].array()[0].number() * ring[k + 1].array()[1].number() -
                        ring[k + 1].array()[0].number() * ring[k].array()[1].number();
            EXPECT_GT(area, 0) << p["record"].string();
            continue;
        }
        EXPECT_EQ(g["type"].string(), "Point");
        // GeoJSON puts the longitude first. The box is wider than high and far from symmetric, so
        // a swapped pair can't pass.
        const double lon = g["coordinates"].array().at(0).number(), lat = g["coordinates"].array().at(1).number();
        EXPECT_TRUE(lat > 37.2 && lat < 38.2 && lon > -122.9 && lon < -121.8) << p["record"].string();
    }
    // BAYAREA leaves out KSFO and KOAK with their runways and objects, the VOR SFO and the NDB HWD.
    EXPECT_EQ(excluded, (std::vector<std::string>{"airport 1", "airport 1, runway 1", "airport 1, runway 2",
                                                  "airport 2", "airport 2, runway 1", "airport 2, runway 2", "VOR 4",
                                                  "NDB 1", "scenery object 1", "scenery object 2"}));
    // The first feature is still KSFO although the section excludes it: excluded records are
    // marked, not dropped.
    const Json& ksfo = features[0]["geometry"]["coordinates"];
    EXPECT_NEAR(ksfo.array()[0].number(), -122.375, 1e-6);
    EXPECT_NEAR(ksfo.array()[1].number(), 37.619, 1e-5);

    // Without sections nothing is left out.
    ASSERT_EQ(zebmap(folder, {"SAMPLE", "-o", "all.json"}).status, 0);
    const Json all = JsonReader(text_of(folder.read("all.json"))).document();
    for (const Json& f : all["features"].array())
        EXPECT_FALSE(f["properties"]["excluded"].boolean());
}

// A JSON reader of another make sees the text as written: UTF-8 stays
// UTF-8, and the characters JSON escapes come back.
TEST_F(ZebmapSample, GeoJsonTextReadsBackWithJqAsWritten) {
    const std::string jq = on_path("jq");
    ASSERT_FALSE(jq.empty()) << "jq is needed: scripts/install-deps.sh --dev";
    ASSERT_EQ(zebmap(folder, {"SAMPLE.zeb", "-o", "m.geojson"}).status, 0);
    // The raw output option makes jq print the string itself, without quotes or escapes, so the
    // text can be compared as bytes.
    const RunResult detail = testing::run_program(
        {jq, "-r", "[.features[] | select(.properties.kind == \"runway\")][0].properties.detail", "m.geojson"},
        folder.path());
    ASSERT_EQ(detail.status, 0) << detail.output;
    // The search starts at 16 to pass the comma after "runway of KSFO", which stands at index 14.
    // The second comma ends the heading, and the text before it is what is compared.
    EXPECT_EQ(detail.output.substr(0, detail.output.find(',', 16)), "runway of KSFO, heading 118\u00b0");
    EXPECT_NE(detail.output.find(" \u00d7 "), std::string::npos) << detail.output;
    // The first runway is feature 1, right behind its airport at 0. The line end is added because
    // jq ends its output with one.
    EXPECT_EQ(detail.output, JsonReader(text_of(folder.read("m.geojson"))).document()["features"].array()[1]
                                     ["properties"]["detail"].string() + "\n");
}

TEST_F(ZebmapSample, APointStandsAtTheLongitudeItsBodyBeginsWith) {
    // Three different bytes, lowest first, so that an order mixed up shows.
    const std::int32_t longitude = pkg::angle24_from_degrees(-121.99);
    // The product is taken before the shift, so k = 0, 1, 2 stores bits 0 to 7, 8 to 15 and 16 to
    // 23. The cast keeps the low eight bits, which is right for a negative longitude too.
    for (int k = 0; k < 3; ++k) package.points.at(0).body4[k] = static_cast<std::uint8_t>(longitude >> 8 * k);
    package.write(folder.file("P.zeb"));
    ASSERT_EQ(zebmap(folder, {"P", "-o", "p.geojson"}).status, 0);
    const Json map = JsonReader(text_of(folder.read("p.geojson"))).document();
    int points = 0;
    for (const Json& f : map["features"].array()) {
        if (f["properties"]["kind"].string() != "point") continue;
        ++points;
        const std::vector<Json>& at = f["geometry"]["coordinates"].array();
        EXPECT_NEAR(at.at(0).number(), -121.99, 1e-4);
        EXPECT_NEAR(at.at(1).number(), 37.6, 1e-4);
    }
    // Shows that the checks in the loop were reached: without a point feature they would pass by
    // never running.
    EXPECT_EQ(points, 1);
}

TEST_F(ZebmapSample, SvgIsWellFormedAndRendersToAPicture) {
    const RunResult run = zebmap(folder, {"SAMPLE", "BAYAREA", "-o", "map.svg"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string svg = text_of(folder.read("map.svg"));
    // Compared inside EXPECT_TRUE so that a difference prints the hint below and not two whole
    // pictures.
    EXPECT_TRUE(svg == text_of(testing::read_file(ZEB_SAMPLE_MAP)))
        << "docs/sample-map.svg is not what zebmap draws now: remake it with examples/sample-map.sh";
    // Two airports greyed, three not; labels and the grid and scale are there.
    auto count = [&](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t p = svg.find(s); p != std::string::npos; p = svg.find(s, p + 1)) ++n;
        return n;
    };
    // The closing quote of the class belongs to the searched text; it keeps "airport" from also
    // counting "airport excluded". The added one in both counts is the sample drawn in the key.
    EXPECT_EQ(count("<circle class=\"airport excluded\""), 2u + 1u);  // and the key's sample
    EXPECT_EQ(count("<circle class=\"airport\""), 3u + 1u);
    // Two excluded airports with two runways each.
    EXPECT_EQ(count("<polygon class=\"runway excluded\""), 4u);
    EXPECT_EQ(count(">KPAO</text>"), 1u);
    EXPECT_GE(count("class=\"grid-label\""), 4u);
    EXPECT_NE(svg.find(" km</text>"), std::string::npos);

    const std::string xmllint = on_path("xmllint");
    ASSERT_FALSE(xmllint.empty()) << "xmllint (libxml2-utils) is needed: scripts/install-deps.sh --dev";
    const RunResult lint = testing::run_program({xmllint, "--noout", "map.svg"}, folder.path());
    EXPECT_EQ(lint.status, 0) << lint.output;
    // With this option xmllint prints nothing but its complaints, so a warning that leaves the
    // status at 0 is noticed here.
    EXPECT_EQ(lint.output, "");

    const std::string rsvg = on_path("rsvg-convert");
    ASSERT_FALSE(rsvg.empty()) << "rsvg-convert (librsvg2-bin) is needed: scripts/install-deps.sh --dev";
    const RunResult render = testing::run_program({rsvg, "-o", "map.png", "map.svg"}, folder.path());
    ASSERT_EQ(render.status, 0) << render.output;
    const Bytes png = folder.read("map.png");
    // The header is read up to byte 23 below, so a shorter file must stop the test first. The
    // letters PNG start at byte 1, behind the signature's first byte.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // PNG stores its numbers with the highest byte first: the width at bytes 16 to 19, the height
    // at 20 to 23.
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
    };
    EXPECT_GT(be32(16), 500u);  // the IHDR's width and height
    EXPECT_GT(be32(20), 500u);
    EXPECT_GT(png.size(), 10000u);  // far more than a blank picture of that size takes
}

TEST(Zebmap, DamagedPackagesAndWrongCommandLines) {
    TempFolder folder;
    pkg::Package p;
    p.vors.resize(2);
    Bytes cut = p.bytes();
    cut.resize(cut.size() - 20);  // into the second VOR
    folder.write("CUT.zeb", cut);
    const RunResult damaged = zebmap(folder, {"CUT.zeb", "-o", "m.svg"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.output, "zebmap: CUT.zeb: damaged package: VOR section, record 2: the file ends inside it\n");
    EXPECT_FALSE(folder.exists("m.svg"));

    folder.write("P.zeb", p.bytes());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"P.zeb"}, {"P.zeb", "-o", "m.png"}, {"P.zeb", "-o", "a.svg", "-o", "b.svg"},
          {"-x", "P.zeb", "-o", "m.svg"}, {"-o", "m.svg"}, {"--format", "png", "P.zeb", "-o", "m.svg"}}) {
        const RunResult r = zebmap(folder, args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.output.find("Try 'zebmap --help'."), std::string::npos) << r.output;
    }
    EXPECT_EQ(zebmap(folder, {"absent.zeb", "-o", "m.svg"}).status, 2);
    EXPECT_EQ(zebmap(folder, {"P.zeb", "-o", "-"}).status, 2);  // standard output needs a --format
    const RunResult out = zebmap(folder, {"--format", "geojson", "P.zeb", "-o", "-"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.output.rfind("{\"type\": \"FeatureCollection\"", 0), 0u) << out.output;
    EXPECT_EQ(zebmap(folder, {"--version"}).output, "zebmap " ZEB_VERSION "\n");
    EXPECT_EQ(zebmap(folder, {"--help"}).output.rfind("Usage: zebmap PACKAGE.zeb", 0), 0u);
    EXPECT_FALSE(folder.exists("m.svg"));
    EXPECT_FALSE(folder.exists("a.svg"));
}

// What the converter says of a package it refuses, after "FILE: damaged
// package: "; empty when it converts the package.
std::string converter_refusal(std::span<const std::uint8_t> bytes) {
    BinaryReader reader(bytes);
    testing::MemoryFolder folder;
    NullConsole quiet;
    const ExclusionLists none;
    Conversion c(reader, none, folder, quiet, quiet, "P");
    try {
        run_passes(c);
    } catch (const Refusal& e) {
        return reading_place_text(c.place) + ": " + e.what();
    }
    return "";
}

// A package that ends inside an item is refused in the converter's words,
// wherever it ends, and an ATIS entry whose length is below 16 is refused
// before its text, as the converter refuses it.
TEST(Zebmap, ADamagedPackageIsRefusedInTheConvertersWords) {
    pkg::Package p;
    p.airports.push_back(testing::airport("KSFO", 0, std::vector<pkg::Runway>(2)));
    p.geo_areas.resize(1);
    p.geo_areas[0].entries.resize(2);
    p.atis.resize(1);
    p.atis[0].text = "ABC";
    const Bytes whole = p.bytes();
    const auto size_after = [&](Part part) {
        return p.bytes_until([&](Part at, Bytes&) { return at == part; }).size();
    };
    const std::size_t runway2 = size_after(Part::airport_count) + AirportRecord::kSize + RunwayRecord::kSize;
    const std::size_t area = size_after(Part::geo_area_count);
    const std::size_t atis = size_after(Part::atis_count);
    const std::size_t vor_count = size_after(Part::vor_count);
    const std::pair<std::size_t, const char*> cuts[] = {
        {5, "header section, area bounds: the file ends inside it"},
        {runway2 + 1, "airport section, record 1: the file ends inside it"},
        {vor_count + 1, "VOR section, lowest frequency: the file ends inside it"},
        {vor_count + 3, "VOR section, highest frequency: the file ends inside it"},
        {area + GeoAreaHeader::kSize + 1, "geo-area section, record 1: the file ends inside it"},
        {area + GeoAreaHeader::kSize + 2 + GeoAreaEntry::kSize, "geo-area section, record 1: the file ends inside it"},
        {atis + AtisRecord::kSize + 2, "ATIS section, record 1: the file ends inside it"},
        {atis + 3, "ATIS section, record 1: the file ends inside it"},
        {size_after(Part::ndb_count) - 1, "NDB section, count: the file ends inside it"},
    };
    const ExclusionLists none;
    for (const auto& [size, message] : cuts) {
        const auto cut = std::span(whole).first(size);
        EXPECT_EQ(converter_refusal(cut), message) << size;
        EXPECT_EQ(text::parse_package(cut).damage, message) << size;
        try {
            map::map_package(cut, none, "P.zeb");
            ADD_FAILURE() << message;
        } catch (const map::RefusedPackage& e) {
            EXPECT_EQ(e.words(), message);
            EXPECT_EQ(std::string(e.what()), std::string("P.zeb: damaged package: ") + message);
        }
    }
    // At every length the tools name the cut as the converter does.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto cut = std::span(whole).first(size);
        EXPECT_EQ(text::parse_package(cut).damage, converter_refusal(cut)) << size;
    }

    p.atis[0].length = 10;  // its text would be 65530 bytes long
    Bytes short_atis = p.bytes();
    for (const bool whole_text : {false, true}) {
        if (whole_text) short_atis.resize(atis + AtisRecord::kSize + 65530, 'x');
        try {
            map::map_package(short_atis, none, "P");
            ADD_FAILURE() << whole_text;
        } catch (const map::RefusedPackage& e) {
            EXPECT_EQ(e.words(), "ATIS entry 1 has a length below 16");
        }
    }
}


struct SvgLabel {
    double x0, y0, x1, y1;
    std::string text;
};

// The map's labels with their boxes, as wide as the picture reckons them.
std::vector<SvgLabel> svg_labels(const std::string& svg) {
    std::vector<SvgLabel> labels;
    const std::regex label(R"re(<text class="label[a-z ]*" x="([-0-9.]+)" y="([-0-9.]+)" text-anchor="([a-z]+)">([^<]*))re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator(); ++it) {
        const std::smatch& t = *it;
        const double x = std::stod(t[1]), y = std::stod(t[2]);
        const std::string anchor = t[3], content = t[4];
        const double w = static_cast<double>(content.size()) * 11 * 0.62;
        const double x0 = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
        labels.push_back({x0, y - 9, x0 + w, y + 3, content});
    }
    return labels;
}

std::string first_meeting(const std::vector<SvgLabel>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t k = i + 1; k < labels.size(); ++k) {
            const SvgLabel &a = labels[i], &b = labels[k];
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) return a.text + " meets " + b.text;
        }
    return "";
}

// A package far wider than high: the picture grows to hold the key and the
// list of geographic areas, every label stays inside the map and clear of
// the others, and an airport of one runway says "1 runway".
TEST(ZebmapSvg, AWideFlatPackageHoldsItsKeyAreasAndLabels) {
    // The bounds are 40 degrees wide and 0.2 high, which makes the map a narrow strip, while the
    // twelve area entries below make the list beside it tall.
    std::string text = "[bounds]\nnorth = 47.2\nsouth = 47.0\neast = 40.0\nwest = 0.0\n";
    for (int i = 0; i < 10; ++i) {
        const double lon = 0.01 + 4.0 * i;
        // Each airport with a VOR and an ATIS entry on the very same spot.
        text += format("[[airport]]\nident = \"A%03d \"\nlatitude = 47.1\nlongitude = %.2f\n"
                       "[[airport.runway]]\nlatitude = 47.1\nlongitude = %.2f\nlength = 6000\nwidth = 150\n",
                       i, lon, lon);
    }
    for (int i = 0; i < 10; ++i)
        text += format("[[vor]]\nident = \"V%03d \"\nlatitude = 47.1\nlongitude = %.2f\nfrequency = 114.00\n", i,
                       0.01 + 4.0 * i);
    text += "[[atis]]\nlatitude = 47.1\nlongitude = 39.99\ncodes = [26, 0, 0, 0]\ntext = \"East\"\n";
    text += "[[geo_area]]\nname = \"A geographic area, wide\"\n";
    for (int k = 0; k < 12; ++k) text += "[[geo_area.entry]]\ndata = \"an entry of the area\"\n";
    const Bytes bytes = text::assemble(text::text_to_package(text, "wide.txt"));
    // Calls the map's functions directly instead of running the program, so there are no files and
    // no exit status to deal with.
    const map::PackageMap package_map = map::map_package(bytes, ExclusionLists{}, "WIDE");
    const std::string svg = map::svg_map(package_map);

    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<svg [^>]*width="([0-9.]+)" height="([0-9.]+)")re")));
    // The sizes are read out before the next search, which overwrites the matches. These are the
    // whole picture's; the rectangle found next is the frame of the map within it.
    const double width = std::stod(m[1]), height = std::stod(m[2]);
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(
        R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" fill="#f4f8fb")re")));
    const double left = std::stod(m[1]), top = std::stod(m[2]), right = left + std::stod(m[3]),
                 bottom = top + std::stod(m[4]);
    // If a change of scale made the map taller, the test would still pass but no longer try what
    // it is for, so this condition is asserted.
    ASSERT_LT(bottom - top, 200) << "the test needs a map far flatter than its key";

    // The box a label covers: x0 and y0 are its left and top, x1 and y1 its right and bottom, with
    // y growing downwards as in SVG.
    struct Label {
        double x0, y0, x1, y1;
        std::string text;
    };
    std::vector<Label> labels;
    std::size_t texts = 0, area_lines = 0;
    // The groups are the class, x, y, the anchor and the content. Class and anchor are optional; a
    // group that didn't take part reads as an empty string, which below means an unclassed text
    // and one anchored at its start.
    const std::regex text_element(R"re(<text (?:class="([a-z -]+)" )?x="([-0-9.]+)" y="([-0-9.]+)"(?: text-anchor="([a-z]+)")?>([^<]*))re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_element); it != std::sregex_iterator(); ++it) {
        const std::smatch& t = *it;
        const double x = std::stod(t[2]), y = std::stod(t[3]);
        const std::string anchor = t[4], content = t[5], kind = t[1];
        // An estimate of the width, 0.62 of an 11-unit font for each byte: "A000" takes 4 * 6.82 =
        // 27.28. A character of several bytes counts several times, so such a text is taken as
        // wider, not narrower.
        const double w = static_cast<double>(content.size()) * 11 * 0.62;
        // The x of the element is the text's right end, its middle or its left end, depending on
        // the anchor. The height is taken from 9 above the baseline to 3 below it.
        const double x0 = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
        ++texts;
        // Every text of the picture, the key's and the list's too, lies inside it.
        EXPECT_GE(x0, 0) << content;
        EXPECT_LE(x0 + w, width) << content;
        EXPECT_GE(y - 9, 0) << content;
        EXPECT_LE(y + 3, height) << content;
        if (kind == "area-entry") ++area_lines;
        // Matches classes that begin with "label", so variants of a label are kept too. Grid
        // labels and the texts of the key have passed the check against the picture but take no
        // part in the overlap test.
        if (kind.rfind("label", 0) != 0) continue;
        labels.push_back({x0, y - 9, x0 + w, y + 3, content});
        EXPECT_TRUE(x0 >= left && x0 + w <= right && y - 9 >= top && y + 3 <= bottom)
            << content << " leaves the map's frame";
    }
    // The counts show that the expression still matches what the writer produces; with no match,
    // the checks in the loop would pass unseen.
    EXPECT_GT(texts, 40u);
    EXPECT_EQ(area_lines, 12u);
    // Ten airports, ten VORs and one ATIS entry: no label may be dropped to make room for another.
    EXPECT_EQ(labels.size(), 21u);
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t k = i + 1; k < labels.size(); ++k) {
            const Label &a = labels[i], &b = labels[k];
            // Two boxes overlap when they do so in both directions. The comparisons are strict, so
            // labels that merely touch are allowed.
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << "\"" << a.text << "\" overlaps \"" << b.text << "\"";
        }
    EXPECT_NE(svg.find("A000, range 0 km, 1 runway</title>"), std::string::npos);
    EXPECT_EQ(svg.find("1 runways"), std::string::npos);
}

// --bounds maps a part of the package: what lies outside it is left out
// and the frame is the part asked for.
TEST_F(ZebmapSample, BoundsMapAPartOfThePackage) {
    const RunResult run =
        zebmap(folder, {"SAMPLE", "--bounds", "37.3,-122.0,37.5,-121.8", "-o", "part.geojson"});
    ASSERT_EQ(run.status, 0) << run.output;
    const Json map = JsonReader(text_of(folder.read("part.geojson"))).document();
    std::set<std::string> labels;
    for (const Json& f : map["features"].array()) {
        if (f["geometry"].is_null()) continue;  // a geographic area, which has no place
        // For a point the coordinates are the position itself; for an outline this takes the first
        // corner of its ring. The margin of 0.03 degrees below allows for a corner that reaches
        // beyond the bounds.
        const std::vector<Json>& at = f["geometry"]["type"].string() == "Point"
                                          ? f["geometry"]["coordinates"].array()
                                          : f["geometry"]["coordinates"].array().at(0).array().at(0).array();
        EXPECT_GE(at.at(1).number(), 37.3 - 0.03);
        EXPECT_LE(at.at(1).number(), 37.5 + 0.03);
        EXPECT_GE(at.at(0).number(), -122.0 - 0.03);
        EXPECT_LE(at.at(0).number(), -121.8 + 0.03);
        // Looks for the member first, because asking for a label that isn't there would throw.
        if (f["properties"].object().count("label")) labels.insert(f["properties"]["label"].string());
    }
    EXPECT_TRUE(labels.count("KSJC")) << "San Jose lies inside";
    EXPECT_FALSE(labels.count("KSFO")) << "San Francisco lies outside";

    ASSERT_EQ(zebmap(folder, {"SAMPLE", "--bounds", "37.3,-122.0,37.5,-121.8", "-o", "part.svg"}).status, 0);
    const std::string svg = text_of(folder.read("part.svg"));
    // The grid names a parallel inside the bounds, and none at 37.55, beyond the northern edge at
    // 37.5.
    EXPECT_NE(svg.find(">37.40°N</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">37.55°N</text>"), std::string::npos);

    // A south above the north, three numbers instead of four, no numbers at all, and a latitude
    // beyond 90.
    for (const char* wrong : {"37.5,-122.0,37.3,-121.8", "37.3,-122.0,37.5", "a,b,c,d", "37.3,-122.0,95,-121.8"}) {
        const RunResult r = zebmap(folder, {"SAMPLE", "--bounds", wrong, "-o", "bad.svg"});
        EXPECT_EQ(r.status, 2) << wrong;
        EXPECT_NE(r.output.find("--bounds is S,W,N,E"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(folder.exists("bad.svg"));
}

// A package across the 180th meridian is drawn as one piece: its airports
// on either side stand close together inside the frame, and the grid names
// the meridian once, not the longitudes of the whole world.
TEST(ZebmapSvg, APackageAcrossTheMeridianIsOnePiece) {
    // The map of airports at these longitudes, and their markers' x.
    const auto drawn = [](std::initializer_list<double> lons, std::string& svg) {
        std::string text;
        for (const double lon : lons)
            text += format("[[airport]]\nident = \"A%04.0f\"\nlatitude = -17.0\nlongitude = %.2f\n", lon * 10 + 2000, lon);
        const Bytes bytes = text::assemble(text::text_to_package(text, "fiji.txt"));
        svg = map::svg_map(map::map_package(bytes, ExclusionLists{}, "FIJI"));
        std::smatch m;
        EXPECT_TRUE(std::regex_search(svg, m, std::regex(
            R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" fill="#f4f8fb")re")));
        const double left = m.empty() ? 0 : std::stod(m[1]), right = m.empty() ? 0 : left + std::stod(m[3]);
        std::vector<double> xs;
        const std::regex circle(R"re(<circle class="airport[^"]*" cx="([-0-9.]+)" cy="[-0-9.]+" r="6"><title>airport)re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it)
            xs.push_back(std::stod((*it)[1]));
        for (const double x : xs) {
            EXPECT_GT(x, left);
            EXPECT_LT(x, right);
        }
        return xs;
    };
    // Far from the meridian the map is cut there, not in a gap between the records.
    std::string svg;
    const std::vector<double> east = drawn({10.0, 10.2, 10.6}, svg);
    ASSERT_EQ(east.size(), 3u);
    EXPECT_NEAR((east[1] - east[0]) / (east[2] - east[0]), 0.2 / 0.6, 0.05);

    const std::vector<double> xs = drawn({179.6, -179.6, 179.9}, svg);
    ASSERT_EQ(xs.size(), 3u);
    // 0.8° apart across the meridian, 0.3° between the two in the east: the
    // one beyond the meridian lies east of both, as on the globe.
    EXPECT_GT(xs[2], xs[0]);
    EXPECT_NEAR((xs[1] - xs[0]) / (xs[2] - xs[0]), 0.8 / 0.3, 0.05);
    EXPECT_NE(svg.find(">180.0°E<"), std::string::npos);
    EXPECT_EQ(svg.find("90°W"), std::string::npos);
}

// A crowded map: where no free place is left beside a marker its label is
// left out, so that no two labels meet, and the key says how many.
TEST(ZebmapSvg, LabelsWithoutRoomAreLeftOutAndCountedNeverDrawnOnEachOther) {
    std::string text = "[bounds]\nnorth = 19.8\nsouth = 19.6\neast = -155.0\nwest = -155.2\n";
    // Thirty VORs and an airport on one spot, and a line of close NDBs.
    for (int i = 0; i < 30; ++i)
        text += format("[[vor]]\nident = \"V%02d  \"\nlatitude = 19.7\nlongitude = -155.1\nfrequency = 116.90\n", i);
    text += "[[airport]]\nident = \"PHTO \"\nlatitude = 19.7\nlongitude = -155.1\n";
    for (int i = 0; i < 20; ++i)
        text += format("[[ndb]]\nident = \"N%02d  \"\nlatitude = 19.65\nlongitude = %.4f\nfrequency = 330.0\n", i,
                       -155.19 + 0.001 * i);
    const Bytes bytes = text::assemble(text::text_to_package(text, "crowd.txt"));
    const std::string svg = map::svg_map(map::map_package(bytes, ExclusionLists{}, "CROWD"));
    const std::vector<SvgLabel> labels = svg_labels(svg);
    EXPECT_EQ(first_meeting(labels), "");
    ASSERT_LT(labels.size(), 51u);
    EXPECT_GT(labels.size(), 5u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(>([0-9]+) labels left out: no room<)re"))) << svg;
    EXPECT_EQ(std::stoul(m[1]) + labels.size(), 51u);
}

// Grid labels carry as many decimals as their step: a step of 0.25° writes
// 37.25, not 37.2.
TEST_F(ZebmapSample, GridLabelsHaveTheDecimalsOfTheirStep) {
    ASSERT_EQ(zebmap(folder, {"SAMPLE", "--bounds", "37,-123,38.9,-121.1", "-o", "grid.svg"}).status, 0);
    const std::string svg = text_of(folder.read("grid.svg"));
    EXPECT_NE(svg.find(">37.25°N</text>"), std::string::npos);
    EXPECT_NE(svg.find(">37.50°N</text>"), std::string::npos);
    EXPECT_NE(svg.find(">122.75°W</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">37.2°N</text>"), std::string::npos);
}

// Bounds across the 180th meridian (west east of east): the SVG draws their
// rectangle, the GeoJSON gives their bbox as RFC 7946 writes such a box,
// --bounds takes such a box, and a runway across the meridian is cut there
// into two polygons whose longitudes stay within 180°.
TEST(Zebmap, BoundsAndRunwaysAcrossTheMeridian) {
    const std::string text =
        "[bounds]\nnorth = -15.0\nsouth = -21.0\neast = -178.0\nwest = 176.0\n"
        "[[airport]]\nident = \"NFEE \"\nlatitude = -17.0\nlongitude = 179.999\n"
        "[[airport.runway]]\nlatitude = -17.0\nlongitude = 179.999\nheading = 90.0\nlength = 6000\nwidth = 150\n"
        "[[airport]]\nident = \"NFWW \"\nlatitude = -18.0\nlongitude = -179.5\n"
        "[[vor]]\nident = \"VVV  \"\nlatitude = -16.0\nlongitude = 177.0\nfrequency = 114.00\n"
        "[[ndb]]\nident = \"FAR  \"\nlatitude = -15.5\nlongitude = -170.0\nfrequency = 330.0\n"
        // Across the meridian westwards, at a slant.
        "[[airport]]\nident = \"NFXX \"\nlatitude = -16.5\nlongitude = -179.9995\n"
        "[[airport.runway]]\nlatitude = -16.5\nlongitude = -179.9995\nheading = 45.0\nlength = 6000\nwidth = 150\n";
    TempFolder folder;
    folder.write("FIJI.zeb", text::assemble(text::text_to_package(text, "fiji.txt")));

    ASSERT_EQ(zebmap(folder, {"FIJI.zeb", "-o", "fiji.svg"}).status, 0);
    const std::string svg = text_of(folder.read("fiji.svg"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<rect class="bounds" x="([-0-9.]+)" y="[-0-9.]+" width="([0-9.]+)")re")))
        << "no bounds rectangle";
    // The box's 6° of the map's 15.4° (176°E to 170°W and a margin).
    EXPECT_NEAR(std::stod(m[2]), 900 * 6 / 15.4, 1);

    ASSERT_EQ(zebmap(folder, {"FIJI.zeb", "-o", "fiji.geojson"}).status, 0);
    const Json all = JsonReader(text_of(folder.read("fiji.geojson"))).document();
    const std::vector<Json>& bbox = all["bbox"].array();
    ASSERT_EQ(bbox.size(), 4u);
    EXPECT_NEAR(bbox[0].number(), 176.0, 1e-6);
    EXPECT_NEAR(bbox[1].number(), -21.0, 1e-4);
    EXPECT_NEAR(bbox[2].number(), -178.0, 1e-6);
    EXPECT_NEAR(bbox[3].number(), -15.0, 1e-4);
    const Json& runway = all["features"].array().at(1)["geometry"];
    ASSERT_EQ(runway["type"].string(), "MultiPolygon");
    ASSERT_EQ(runway["coordinates"].array().size(), 2u);
    std::vector<std::pair<double, double>> spans;  // each part's westmost and eastmost longitude
    for (const Json& polygon : runway["coordinates"].array()) {
        std::pair<double, double> span{180, -180};
        for (const Json& point : polygon.array().at(0).array()) {
            const double lon = point.array().at(0).number();
            EXPECT_LE(std::fabs(lon), 180.0);
            span = {std::min(span.first, lon), std::max(span.second, lon)};
        }
        spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end());
    // Half of 6000 ft is 0.0086° of longitude at 17°S: the runway reaches
    // from 179.9904°E over the meridian to 179.9924°W.
    EXPECT_DOUBLE_EQ(spans[0].first, -180.0);
    EXPECT_NEAR(spans[0].second, -179.99240, 2e-5);
    EXPECT_NEAR(spans[1].first, 179.99040, 2e-5);
    EXPECT_DOUBLE_EQ(spans[1].second, 180.0);

    // The slanted runway's two parts within 180°, cut where its edges meet
    // the meridian: no point farther north or south than its corners, 914 m
    // (0.0058°) and a little each way.
    const Json* found = nullptr;
    for (const Json& f : all["features"].array())
        if (&f != &all["features"].array().at(1) && f["geometry"]["type"].string() != "Point") found = &f["geometry"];
    ASSERT_NE(found, nullptr);
    const Json& slanted = *found;
    ASSERT_EQ(slanted["type"].string(), "MultiPolygon");
    ASSERT_EQ(slanted["coordinates"].array().size(), 2u);
    for (const Json& polygon : slanted["coordinates"].array())
        for (const Json& point : polygon.array().at(0).array()) {
            EXPECT_LE(std::fabs(point.array().at(0).number()), 180.0);
            EXPECT_NEAR(point.array().at(1).number(), -16.5, 0.0062);
        }

    const RunResult part = zebmap(folder, {"FIJI.zeb", "--bounds", "-21,176,-15,-178", "-o", "part.geojson"});
    ASSERT_EQ(part.status, 0) << part.output;
    std::set<std::string> labels;
    const Json part_map = JsonReader(text_of(folder.read("part.geojson"))).document();
    for (const Json& f : part_map["features"].array()) labels.insert(f["properties"]["label"].string());
    EXPECT_EQ(labels, (std::set<std::string>{"NFEE", "", "NFWW", "VVV 114.00", "NFXX"}));
    ASSERT_EQ(zebmap(folder, {"FIJI.zeb", "--bounds", "-21,176,-15,-178", "-o", "part.svg"}).status, 0);
    const std::string part_svg = text_of(folder.read("part.svg"));
    EXPECT_NE(part_svg.find(">180°E</text>"), std::string::npos);
    EXPECT_NE(part_svg.find(">178°W</text>"), std::string::npos);
    EXPECT_EQ(zebmap(folder, {"FIJI.zeb", "--bounds", "-21,176,-15,176", "-o", "none.svg"}).status, 2);
}

// GeoJSON properties as fields, for GIS tools to style and filter by: a
// beacon's identifier, name and frequency as a number in its unit, a
// runway's airport, heading, length, width and elevation, and the section
// of remove.lst that leaves a record out.
TEST_F(ZebmapSample, GeoJsonPropertiesAreFields) {
    pkg::Package tuned = package;  // the sample's NDBs give no frequency
    ASSERT_EQ(tuned.ndbs.at(0).ident.substr(0, 3), "HWD");
    tuned.ndbs[0].frequency = 0x0362;
    folder.write("FIELDS.zeb", tuned.bytes());
    ASSERT_EQ(zebmap(folder, {"FIELDS.zeb", "SANJOSE", "BAYAREA", "-o", "fields.geojson"}).status, 0);
    const Json map = JsonReader(text_of(folder.read("fields.geojson"))).document();
    std::map<std::string, const Json*> by_record;
    for (const Json& f : map["features"].array()) by_record[f["properties"]["record"].string()] = &f["properties"];
    const Json& ksfo = *by_record.at("airport 1");
    EXPECT_EQ(ksfo["ident"].string(), "KSFO");
    EXPECT_EQ(ksfo["excluded_by"].string(), "BAYAREA");
    const Json& runway = *by_record.at("airport 1, runway 1");
    EXPECT_EQ(runway["airport"].string(), "KSFO");
    EXPECT_NEAR(runway["heading_deg"].number(), heading_degrees(package.airports[0].runways[0].field10), 0.005);
    EXPECT_EQ(runway["length_ft"].number(), package.airports[0].runways[0].length);
    EXPECT_EQ(runway["width_ft"].number(), package.airports[0].runways[0].width);
    EXPECT_EQ(runway["elevation_ft"].number(), package.airports[0].runways[0].feet);
    EXPECT_EQ(runway["excluded_by"].string(), "BAYAREA");
    bool vor = false, ndb = false;
    for (const auto& [record, p] : by_record) {
        const std::string kind = (*p)["kind"].string();
        if (kind == "vor" && (*p)["ident"].string() == "SJC") {
            vor = true;
            EXPECT_EQ((*p)["name"].string(), "SAN JOSE");
            EXPECT_DOUBLE_EQ((*p)["frequency_mhz"].number(), 114.10);
            EXPECT_EQ((*p)["excluded_by"].string(), "SANJOSE");
        }
        if (kind == "ndb" && (*p)["ident"].string() == "HWD") {
            ndb = true;
            EXPECT_DOUBLE_EQ((*p)["frequency_khz"].number(), 362.0);
            EXPECT_EQ((*p)["excluded_by"].string(), "BAYAREA");
        }
        if (!(*p)["excluded"].boolean()) {
            EXPECT_EQ((*p).object().count("excluded_by"), 0u) << record;
        }
    }
    EXPECT_TRUE(vor && ndb);
}

}  // namespace
}  // namespace zeb::tools_test
