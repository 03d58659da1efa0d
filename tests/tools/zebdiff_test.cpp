// zebdiff: records matched by what identifies them, one line per record
// added, removed or changed; the unified diff of the texts; and the program
// with its statuses as diff(1) has them.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/bgl2zeb_support.hpp"
#include "tools/zebdiff/package_diff.hpp"
#include "tools/zebdiff/text_diff.hpp"

namespace zeb::tools_test {
namespace {

using testing::airport;
using testing::ndb;
using testing::object;
using testing::vor;

pkg::Package base() {
    pkg::Package p;
    pkg::Runway r;
    r.latitude = metres_from_degrees(37.61);
    r.length = 11000;
    pkg::Runway r2 = r;
    r2.latitude = metres_from_degrees(37.62);
    p.airports = {airport("KSFO", metres_from_degrees(37.619), {r, r2}), airport("KOAK", metres_from_degrees(37.72))};
    p.vor_frequencies = {10800, 11795};
    p.vors = {vor("SFO  San Francisco", 11580, beacon_from_degrees(37.619)),
              vor("ABC  North", 11000, beacon_from_degrees(40.0)),
              vor("ABC  South", 11000, beacon_from_degrees(10.0))};
    p.ndbs = {ndb("HWD  Hayward", beacon_from_degrees(37.65))};
    p.objects = {object("KSFO", 37.6, -122.4, 37.7, -122.3), object("KOAK", 37.7, -122.25, 37.72, -122.2)};
    return p;
}

TEST(Zebdiff, ThePackageAgainstItselfHasNoLines) {
    EXPECT_TRUE(diff::package_differences(base(), base()).empty());
    const pkg::Package sample = sample_package();
    EXPECT_TRUE(diff::package_differences(sample, sample).empty());
}

TEST(Zebdiff, EachChangeIsOneLineInItsUnits) {
    struct Case {
        const char* name;
        std::function<void(pkg::Package&)> change;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a changed frequency", [](pkg::Package& p) { p.vors[0].frequency = 11795; },
         {"VOR SFO: frequency 115.80 MHz -> 117.95 MHz"}},
        {"an airport moved within 5 km",
         [](pkg::Package& p) { p.airports[0].latitude = metres_from_degrees(37.629); },
         {"airport KSFO: latitude 37.61900 deg -> 37.62899 deg"}},
        {"an airport moved farther", [](pkg::Package& p) { p.airports[0].latitude = metres_from_degrees(38.0); },
         {"airport KSFO removed", "airport KSFO added at 38.00000 deg 0.00000 deg"}},
        {"an added runway",
         [](pkg::Package& p) {
             pkg::Runway r;
             r.latitude = metres_from_degrees(37.63);
             p.airports[0].runways.push_back(r);
         },
         {"airport KSFO: runway 3 added"}},
        {"a runway longer", [](pkg::Package& p) { p.airports[0].runways[1].length = 12000; },
         {"airport KSFO: runway 2 length 11000 -> 12000"}},
        {"a removed object", [](pkg::Package& p) { p.objects.erase(p.objects.begin()); },
         {"scenery object at 37.60000 deg -122.40000 deg removed"}},
        // Two beacons of one identifier far apart are two records: the
        // southern one changes, the northern one stays, a third is added.
        {"beacons of one identifier far apart",
         [](pkg::Package& p) {
             p.vors[2].frequency = 11010;
             p.vors.push_back(vor("ABC  West", 11000, beacon_from_degrees(-20.0)));
         },
         {"VOR ABC: frequency 110.00 MHz -> 110.10 MHz", "VOR ABC added at -19.99999 deg 0.00000 deg"}},
        {"an NDB renamed", [](pkg::Package& p) { p.ndbs[0].name = "Hayward Exec"; },
         {"NDB HWD: name \"Hayward\" -> \"Hayward Exec\""}},
        // Records are looked for in latitude bands: a move within 5 km
        // into the band north or south still matches.
        {"an airport moved into the band north",
         [](pkg::Package& p) { p.airports[1].latitude = metres_from_degrees(37.755); },
         {"airport KOAK: latitude 37.72000 deg -> 37.75500 deg"}},
        {"an airport moved into the band south",
         [](pkg::Package& p) { p.airports[1].latitude = metres_from_degrees(37.695); },
         {"airport KOAK: latitude 37.72000 deg -> 37.69500 deg"}},
        // An airport without its identifier (as BGL files hold it) is the
        // one nearby of any identifier.
        {"an airport's identifier gone", [](pkg::Package& p) { p.airports[1].ident = ""; },
         {"airport KOAK: ident \"KOAK\" -> \"\""}},
        // Of two of one identifier within 5 km, the nearer one matches.
        {"a second beacon of one identifier nearby",
         [](pkg::Package& p) { p.vors.push_back(vor("SFO  Second", 11580, beacon_from_degrees(37.64))); },
         {"VOR SFO added at 37.64000 deg 0.00000 deg"}},
    };
    for (const Case& c : cases) {
        pkg::Package changed = base();
        c.change(changed);
        EXPECT_EQ(diff::package_differences(base(), changed), c.lines) << c.name;
    }
    // Each runway matches one runway at most, even two at one place.
    pkg::Package doubled = base();
    doubled.airports[0].runways.push_back(doubled.airports[0].runways[0]);
    EXPECT_EQ(diff::package_differences(doubled, base()), std::vector<std::string>{"airport KSFO: runway 3 removed"});
    // An ATIS text of another size changes the length the package holds too.
    pkg::Package spoken = base(), respoken;
    spoken.atis.resize(1);
    spoken.atis[0].text = std::string("ONE\0", 4);
    respoken = spoken;
    respoken.atis[0].text = std::string("THREE\0", 6);
    EXPECT_EQ(diff::package_differences(spoken, respoken),
              std::vector<std::string>{"ATIS entry at 0.00000 deg 0.00000 deg: length 20 -> 22, text \"ONE\" -> \"THREE\""});
    // The beacons' order does not matter to what matches.
    pkg::Package swapped = base();
    std::swap(swapped.vors[1], swapped.vors[2]);
    EXPECT_TRUE(diff::package_differences(base(), swapped).empty());
}

TEST(Zebdiff, TheUnicodeArrowAndDegreeWhereTheLocaleHasThem) {
    pkg::Package changed = base();
    changed.airports[1].latitude = metres_from_degrees(37.73);
    EXPECT_EQ(diff::package_differences(base(), changed, {"\u2192", "\u00B0"}),
              std::vector<std::string>{"airport KOAK: latitude 37.72000\u00B0 \u2192 37.72999\u00B0"});
}

TEST(Zebdiff, DistanceOnTheSphere) {
    EXPECT_NEAR(diff::distance_km(0, 0, 1, 0), 111.19, 0.01);
    EXPECT_NEAR(diff::distance_km(37.6, -122.4, 37.6, -122.4), 0.0, 1e-9);
    EXPECT_NEAR(diff::distance_km(0, 179.99, 0, -179.99), 2.22, 0.01);
}

// Applies a unified diff to a's lines; the result must be b.
std::string patched(const std::string& a, const std::string& diff) {
    std::vector<std::string> in;
    std::istringstream as(a);
    for (std::string line; std::getline(as, line);) in.push_back(line);
    std::vector<std::string> out;
    std::size_t next = 0;  // of in
    std::istringstream ds(diff);
    std::string line;
    std::getline(ds, line);
    std::getline(ds, line);
    while (std::getline(ds, line)) {
        if (line.rfind("@@ -", 0) == 0) {
            std::size_t start = std::stoul(line.substr(4));
            const std::size_t count = std::stoul(line.substr(line.find(',') + 1));
            if (count > 0) --start;
            while (next < start) out.push_back(in[next++]);
            continue;
        }
        if (line[0] == ' ') out.push_back(in[next++]);
        else if (line[0] == '-') ++next;
        else out.push_back(line.substr(1));
    }
    while (next < in.size()) out.push_back(in[next++]);
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    return text;
}

TEST(Zebdiff, UnifiedDiffTurnsOneTextIntoTheOther) {
    EXPECT_EQ(diff::unified_diff("a\nb\n", "a\nb\n", "A", "B"), "");
    EXPECT_EQ(diff::unified_diff("1\n2\n3\n4\n5\n6\n7\n8\n", "1\n2\n3\n4\nfive\n6\n7\n8\n", "A", "B"),
              "--- A\n+++ B\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n");
    EXPECT_EQ(diff::unified_diff("", "x\n", "A", "B"), "--- A\n+++ B\n@@ -0,0 +1,1 @@\n+x\n");
    // A hundred lines changed one in five: a hundred edits, each line that
    // stays is told as context, never as removed and added again.
    std::string many_a, many_b;
    for (int i = 0; i < 250; ++i) {
        many_a += std::to_string(i) + "\n";
        many_b += std::to_string(i) + (i % 5 == 0 ? "x\n" : "\n");
    }
    const std::string many = diff::unified_diff(many_a, many_b, "A", "B");
    std::size_t removed = 0;
    for (std::size_t at = many.find("\n-"); at != std::string::npos; at = many.find("\n-", at + 1)) ++removed;
    EXPECT_EQ(removed, 50u) << many.substr(0, 400);
    // Random texts of few distinct lines, near and far apart, and one beyond
    // the shortest search's reach.
    std::uint64_t state = 7;
    const auto draw = [&](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    };
    for (int round = 0; round < 200; ++round) {
        std::string a, b;
        const int lines = round == 199 ? 8000 : draw(60);
        for (int i = 0; i < lines; ++i) {
            const std::string line = std::to_string(draw(8)) + "\n";
            a += line;
            if (draw(4) != 0) b += line;
            if (draw(5) == 0) b += std::to_string(draw(8)) + "x\n";
        }
        if (round == 199) b = "new\n" + std::string(b.rbegin(), b.rend()) + "\n";
        const std::string d = diff::unified_diff(a, b, "A", "B");
        ASSERT_TRUE(patched(a, d) == b) << "round " << round << ", " << lines << " lines:\n" << d.substr(0, 2000);
    }
}

// The program as a user runs it.
class ZebdiffProgram : public ::testing::Test {
protected:
    testing::RunResult zebdiff(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {ZEB_ZEBDIFF};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return testing::run_program(argv, folder.path());
    }
    testing::TempFolder folder;
};

TEST_F(ZebdiffProgram, StatusesAsDiffHasThem) {
    base().write(folder.file("A.zeb"));
    pkg::Package changed = base();
    changed.vors[0].frequency = 11795;
    changed.write(folder.file("B.zeb"));

    const testing::RunResult same = zebdiff({"A.zeb", "A.zeb"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output, "");
    const testing::RunResult differ = zebdiff({"A.zeb", "B.zeb"});
    EXPECT_EQ(differ.status, 1);
    EXPECT_NE(differ.output.find("VOR SFO: frequency 115.80"), std::string::npos) << differ.output;
    const testing::RunResult text = zebdiff({"--text", "A.zeb", "B.zeb"});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.output.find("\n-frequency = 115.80"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("\n+frequency = 117.95"), std::string::npos) << text.output;
    EXPECT_EQ(zebdiff({"--text", "A.zeb", "A.zeb"}).output, "");

    EXPECT_EQ(zebdiff({"A.zeb"}).status, 2);
    const testing::RunResult missing = zebdiff({"A.zeb", "NONE.zeb"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.output, "zebdiff: cannot open NONE.zeb: No such file or directory\n");
    // A mistake in a text is trouble too: after the tool's name, and what the
    // line quotes of the text (an escape here) shown, never obeyed.
    folder.write_text("bad.txt", "[[vor]]\nfrequency = \"x\"\n");
    const testing::RunResult mistake = zebdiff({"A.zeb", "bad.txt"});
    EXPECT_EQ(mistake.status, 2);
    EXPECT_EQ(mistake.output, "zebdiff: bad.txt:2: VOR 1, field frequency: expected an integer, found a string\n");
    folder.write_text("escape.txt", "[[vor]]\nident = \"\x1b[31mX\"\n");
    const testing::RunResult escape = zebdiff({"escape.txt", "A.zeb"});
    EXPECT_EQ(escape.status, 2);
    EXPECT_EQ(escape.output.rfind("zebdiff: escape.txt:2:", 0), 0u) << escape.output;
    EXPECT_EQ(escape.output.find('\x1b'), std::string::npos) << escape.output;
    // toml11 3 quotes the escape as it stands (shown as "?"), toml11 4 names
    // it ("0x1b(ESCAPE)").
    EXPECT_TRUE(escape.output.find("\"?[31mX\"") != std::string::npos ||
                escape.output.find("\"0x1b(ESCAPE)[31mX\"") != std::string::npos)
        << escape.output;
}

// BGL files against their package: the package is taken as the files hold
// it, so that only what the sections left out is told.
TEST_F(ZebdiffProgram, BglFilesAgainstTheirPackageTellWhatWasLeftOut) {
    base().write(folder.file("A.zeb"));
    folder.write_text("remove.lst", "[BAY/Bay]\nvSFO\nnHWD\n");
    ASSERT_EQ(testing::convert(folder.path(), {"A", "BAY"}).status, 0);
    const testing::RunResult r = zebdiff({"A.zeb", "A"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "VOR SFO removed\nNDB HWD removed\n");
    ASSERT_EQ(testing::convert(folder.path(), {"A"}).status, 0);
    EXPECT_EQ(zebdiff({"A", "A.zeb"}).status, 0);
}

}  // namespace
}  // namespace zeb::tools_test
