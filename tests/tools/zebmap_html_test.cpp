// zebmap's HTML page, read as text: it carries Leaflet and names no address
// it would load, its records' data holds every record of the sample with
// its identifier, fields and the section that leaves it out, and no text of
// a package can end the element the data stands in. The browser's view of
// the page is tested by zebmap_browser_test.py.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "tests/support/test_support.hpp"
#include "tests/tools/converted_files.hpp"
#include "tests/tools/json_reader.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::tools_test {
namespace {

using testing::RunResult;
using testing::TempFolder;

RunResult zebmap(const TempFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {zebmap_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void pack(const TempFolder& folder, const std::string& text, const std::string& name) {
    folder.write(name, text::assemble(text::text_to_package(text, name)));
}

// The JSON of the page's data element.
Json page_data(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"zeb-map-data\">";
    const std::size_t from = page.find(open);
    EXPECT_NE(from, std::string::npos);
    const std::size_t to = page.find("</script>", from);
    const std::string json = page.substr(from + open.size(), to - from - open.size());
    return JsonReader(json).document();
}

const Json* record(const Json& data, const std::string& ident) {
    for (const Json& r : data["records"].array())
        if (r["d"].string() == ident) return &r;
    return nullptr;
}

class ZebmapPage : public ::testing::Test {
protected:
    void SetUp() override {
        pack(folder, text_of(testing::read_file(ZEB_SAMPLE_TEXT)), "SAMPLE.zeb");
        folder.write("remove.lst", testing::read_file(ZEB_REMOVE_LST));
    }
    TempFolder folder;
};

TEST_F(ZebmapPage, CarriesLeafletAndNamesNoAddressItWouldLoad) {
    const RunResult run = zebmap(folder, {"SAMPLE.zeb", "-o", "map.html"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = text_of(folder.read("map.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("window.L=t"), std::string::npos) << "Leaflet's script is inside";
    EXPECT_NE(page.find(".leaflet-pane"), std::string::npos) << "and its style";
    EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos) << "the browser is told to fetch nothing";
    // The one address is the SVG namespace's name, which nothing loads.
    const std::regex address(R"((https?|ftp)://[^\s"'<>)]*)", std::regex::icase);
    std::set<std::string> addresses;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator(); ++it)
        addresses.insert(it->str());
    EXPECT_EQ(addresses, std::set<std::string>{"http://www.w3.org/2000/svg"});
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(<(link|img|iframe|object|embed|source|base)\b)")));
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(<script[^>]*\bsrc\s*=)")));
    EXPECT_FALSE(std::regex_search(page, std::regex(R"(url\(\s*['"]?[^'"#d)])"))) << "every url() is data: or none";
    EXPECT_EQ(page.find("@import"), std::string::npos);
    EXPECT_EQ(page.find("sourceMappingURL"), std::string::npos);
}

TEST_F(ZebmapPage, DataHoldsEveryRecordWithItsFieldsAndTheSectionThatLeavesItOut) {
    const RunResult run = zebmap(folder, {"SAMPLE.zeb", "BAYAREA", "SANJOSE", "-o", "map.html"});
    ASSERT_EQ(run.status, 0) << run.output;
    const Json data = page_data(text_of(folder.read("map.html")));
    EXPECT_EQ(data["name"].string(), "SAMPLE.zeb");
    ASSERT_EQ(data["sections"].array().size(), 2u);
    std::vector<std::string> idents;
    for (const Json& r : data["records"].array()) idents.push_back(r["d"].string());
    EXPECT_EQ(idents, (std::vector<std::string>{
                          "KSFO", "runway-1-1", "runway-1-2", "KOAK", "runway-2-1", "runway-2-2", "KHWD",
                          "runway-3-1", "KPAO", "runway-4-1", "KSJC", "runway-5-1", "runway-5-2", "PYE", "OSI", "SJC",
                          "SFO", "SAU", "OAK", "HWD", "SJ", "point-1", "object-1", "object-2", "object-3",
                          "object-4", "geo-area-1", "atis-1", "atis-2", "atis-3"}));

    // Which section leaves a record out, in the order the sections were given.
    const std::vector<std::pair<std::string, std::string>> left_out = {
        {"KSFO", "BAYAREA"}, {"runway-1-2", "BAYAREA"}, {"KOAK", "BAYAREA"}, {"object-1", "BAYAREA"},
        {"SFO", "BAYAREA"},  {"HWD", "BAYAREA"},        {"KSJC", "SANJOSE"}, {"SJC", "SANJOSE"},
        {"SJ", "SANJOSE"},   {"KHWD", ""},              {"OAK", ""},         {"object-3", ""}};
    for (const auto& [ident, section] : left_out) {
        const Json* r = record(data, ident);
        ASSERT_NE(r, nullptr) << ident;
        if (section.empty())
            EXPECT_EQ(r->object().count("x"), 0u) << ident;
        else
            EXPECT_EQ((*r)["x"].string(), section) << ident;
    }

    const Json& oak = *record(data, "OAK");
    EXPECT_EQ(oak["k"].string(), "vor");
    EXPECT_EQ(oak["nm"].string(), "OAKLAND");
    EXPECT_EQ(oak["fq"].string(), "116.80 MHz");
    EXPECT_NEAR(oak["p"].array()[0].number(), 37.7259, 1e-4);
    EXPECT_NEAR(oak["p"].array()[1].number(), -122.2236, 1e-4);
    EXPECT_NE((*record(data, "HWD"))["fq"].string().find("kHz"), std::string::npos);

    // Places to the GeoJSON's seven decimals; a range only where there is one.
    const RunResult geojson = zebmap(folder, {"SAMPLE.zeb", "--format", "geojson", "-o", "-"});
    ASSERT_EQ(geojson.status, 0);
    const Json features = JsonReader(geojson.output).document();
    int oak_features = 0;
    for (const Json& feature : features["features"].array())
        if (feature["properties"].object().count("ident") && feature["properties"]["ident"].string() == "OAK") {
            ++oak_features;
            EXPECT_EQ(oak["p"].array()[0].number(), feature["geometry"]["coordinates"].array()[1].number());
            EXPECT_EQ(oak["p"].array()[1].number(), feature["geometry"]["coordinates"].array()[0].number());
        }
    EXPECT_EQ(oak_features, 1);
    EXPECT_GT(oak["rg"].number(), 0);
    EXPECT_EQ(record(data, "KSFO")->object().count("rg"), 0u);

    const Json& runway = *record(data, "runway-1-1");
    EXPECT_NEAR(runway["hd"].number(), 118.0, 0.01);
    EXPECT_EQ(runway["len"].number(), 11870);
    EXPECT_EQ(runway["wid"].number(), 200);
    EXPECT_EQ(runway["el"].number(), 13);
    EXPECT_EQ(runway["ap"].number(), 0) << "the record index of KSFO";
    EXPECT_EQ(runway["o"].array().size(), 5u);
    EXPECT_EQ((*record(data, "runway-5-2"))["ap"].number(), 10) << "the record index of KSJC";
    EXPECT_EQ((*record(data, "geo-area-1"))["ent"].array().size(), 3u);
    EXPECT_EQ(record(data, "geo-area-1")->object().count("p"), 0u) << "an area has no place";
}

TEST(ZebmapPageText, NoTextOfAPackageEndsTheDataElement) {
    TempFolder folder;
    pack(folder,
         "[bounds]\nnorth = 1\nsouth = -1\neast = 1\nwest = -1\n"
         "[vor_frequencies]\nlowest = 108.00\nhighest = 117.95\n"
         "[[vor]]\nident = \"</s>\"\nname = \"</script><b>&\"\nlatitude = 0.5\nlongitude = 0.5\n"
         "frequency = 110.00\n",
         "P.zeb");
    const RunResult run = zebmap(folder, {"P.zeb", "-o", "map.htm"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = text_of(folder.read("map.htm"));
    std::size_t ends = 0;
    for (std::size_t at = page.find("</script"); at != std::string::npos; at = page.find("</script", at + 1)) ++ends;
    EXPECT_EQ(ends, 3u) << "the data, Leaflet and the page's script end where they should";
    const Json data = page_data(page);
    EXPECT_EQ(data["records"].array()[0]["nm"].string(), "</script><b>&");
    EXPECT_EQ(data["records"].array()[0]["d"].string(), "</s>");
}

// A package's file name and the sections may hold any bytes: controls, a
// backslash and the two line separators come back from the data as given,
// the separators escaped wherever they stand.
TEST(ZebmapPageText, NamesOfAnyBytesReadBackFromTheData) {
    TempFolder folder;
    const std::string name = "a\x1f\xe2\x80\xa8" "c\xe2\x80\xa9";
    pack(folder, "[bounds]\nnorth = 1\nsouth = -1\neast = 1\nwest = -1\n", name + ".zeb");
    const std::string section = "S\\" + name;
    const RunResult run = zebmap(folder, {name + ".zeb", section, "-o", "map.html"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = text_of(folder.read("map.html"));
    const Json data = page_data(page);
    EXPECT_EQ(data["name"].string(), name + ".zeb");
    ASSERT_EQ(data["sections"].array().size(), 1u);
    EXPECT_EQ(data["sections"].array()[0].string(), section);
    EXPECT_EQ(page.find("\xe2\x80\xa8"), std::string::npos);
    EXPECT_EQ(page.find("\xe2\x80\xa9"), std::string::npos);
}

TEST_F(ZebmapPage, FormatHtmlWritesThePageWhateverItsName) {
    const RunResult named = zebmap(folder, {"SAMPLE.zeb", "-o", "map.html"});
    ASSERT_EQ(named.status, 0) << named.output;
    const RunResult out = zebmap(folder, {"SAMPLE.zeb", "--format", "html", "-o", "-"});
    ASSERT_EQ(out.status, 0);
    EXPECT_EQ(out.output, text_of(folder.read("map.html")));
    const RunResult wrong = zebmap(folder, {"SAMPLE.zeb", "--format", "pdf", "-o", "map.pdf"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("svg, geojson or html"), std::string::npos) << wrong.output;
    const RunResult unnamed = zebmap(folder, {"SAMPLE.zeb", "-o", "map.pdf"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.output.find(".html"), std::string::npos) << unnamed.output;
}

}  // namespace
}  // namespace zeb::tools_test
