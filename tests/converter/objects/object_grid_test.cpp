#include "converter/objects/object_grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/converter/objects/object_run.hpp"
#include "tests/support/package_fixtures.hpp"

namespace zeb::testing {
namespace {

constexpr double kStep = 0.0439453125;  // the walk's first 32 latitudes are whole steps

// The middle of a column: 8192 columns to the circle, truncated toward zero.
double longitude_of(int column) { return (column < 0 ? column - 0.5 : column + 0.5) * 360.0 / 8192.0; }
// For rows -32 to 32 the walk lands on whole steps, and row n is count n.
double latitude_of(int row) { return row * kStep; }

pkg::SceneryObject box(double lat0, double lon0, double lat1, double lon1, std::string ident = "LOCL") {
    pkg::SceneryObject o = testing::object(std::move(ident), lat0, lon0, lat1, lon1);
    o.bytes32 = 0x1234;
    o.byte34 = 0xAB;
    o.byte35 = 0xCD;
    o.bytes36 = 0x5678;
    o.bytes42 = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    return o;
}

pkg::SceneryObject cell_box(int row0, int column0, int row1, int column1, std::string ident = "LOCL") {
    return box(latitude_of(row0), longitude_of(column0), latitude_of(row1), longitude_of(column1), std::move(ident));
}

// The object cell of box() at a column: 0x04, column, bytes 34 and 35, bytes
// 32-33, 0x00, bytes 36-37.
Bytes cell(int column) {
    const auto c = static_cast<std::uint16_t>(static_cast<std::int16_t>(column));
    return {0x04, static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8), 0xAB, 0xCD, 0x34, 0x12,
            0x00, 0x78, 0x56};
}

struct ExpectedEntry {
    int row;
    std::uint32_t offset;
    std::vector<int> columns;  // the cells of its row list
};

Bytes row_lists(const std::vector<ExpectedEntry>& entries) {
    Bytes out;
    for (const ExpectedEntry& e : entries) {
        for (int column : e.columns) append_bytes(out, cell(column));
        append_u8(out, 0x00);
    }
    return out;
}

std::vector<Type16Entry> place(ObjectRun& run, const std::vector<pkg::SceneryObject>& objects) {
    std::vector<SceneryObjectRecord> records;
    for (const pkg::SceneryObject& o : objects) records.push_back(object_record(o));
    run.c.out.scratch->create();
    const ObjectPlan plan = place_objects(run.c, records, LatitudeScale::build());
    write_row_lists(plan, *run.c.out.scratch);
    return plan.entries;
}

void expect_entries(const std::vector<Type16Entry>& entries, const std::vector<ExpectedEntry>& expected) {
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].row, expected[i].row) << "entry " << i;
        EXPECT_EQ(entries[i].offset, expected[i].offset) << "entry " << i;
    }
}

struct BoxCase {
    const char* name;
    pkg::SceneryObject object;
    std::vector<ExpectedEntry> entries;
};

TEST(PlaceObjects, BoxesGiveTheirEntriesAndRowLists) {
    const std::vector<BoxCase> cases = {
        {"one row, columns -1 to 1 (longitudes -0.05 and 0.05)", box(latitude_of(5), -0.05, latitude_of(5), 0.05),
         {{5, 0, {-1, 0, 1}}, {5, 31, {}}}},
        {"two rows, two columns", cell_box(2, 7, 3, 8),
         {{2, 0, {7, 8}}, {3, 21, {7, 8}}, {2, 42, {}}, {3, 43, {}}}},
        {"X0 = X1: one cell a row, no empty lists", cell_box(-3, 100, -1, 100),
         {{-3, 0, {100}}, {-2, 11, {100}}, {-1, 22, {100}}}},
        {"X0 > X1: column X1 alone", cell_box(4, 12, 5, 3), {{4, 0, {3}}, {5, 11, {3}}}},
        {"Y0 > Y1 with X0 < X1: one empty list for Y1", cell_box(6, 1, 4, 2), {{4, 0, {}}}},
        {"Y0 > Y1 with X0 = X1: nothing", cell_box(6, 1, 4, 1), {}},
        {"Y0 > Y1 with X0 > X1: nothing", cell_box(6, 2, 4, 1), {}},
        {"longitudes -0.04 and 0.04 share column 0", box(0.0, -0.04, 0.0, 0.04), {{0, 0, {0}}}},
        // 1.42 lies within count 33 of the walk: 32.31 counts, row 32.
        {"two latitudes in one row", box(1.40625, longitude_of(0), 1.42, longitude_of(1)),
         {{32, 0, {0, 1}}, {32, 21, {}}}},
        {"negative columns", cell_box(1, -4097, 1, -4096), {{1, 0, {-4097, -4096}}, {1, 21, {}}}},
    };
    for (const BoxCase& test : cases) {
        SCOPED_TRACE(test.name);
        ObjectRun run;
        const std::vector<Type16Entry> entries = place(run, {test.object});
        expect_entries(entries, test.entries);
        EXPECT_EQ(run.scratch(), row_lists(test.entries));
        EXPECT_EQ(run.console(), "/\b");
    }
}

TEST(PlaceObjects, OffsetsRunOnAcrossObjects) {
    ObjectRun run;
    const std::vector<Type16Entry> entries = place(run, {cell_box(1, 5, 1, 6), cell_box(-2, 9, -2, 9)});
    const std::vector<ExpectedEntry> expected = {{1, 0, {5, 6}}, {1, 21, {}}, {-2, 22, {9}}};
    expect_entries(entries, expected);
    EXPECT_EQ(run.scratch(), row_lists(expected));
}

TEST(PlaceObjects, ObjectsOfExcludedAirportsAreLeftOutByFourCharacters) {
    ObjectRun run({}, exclusions({.airports = {"EGLL ", "KSFO ", "KSFOA"}}));
    const std::vector<Type16Entry> entries =
        place(run, {cell_box(1, 1, 1, 1, "KSFO"), cell_box(2, 2, 2, 2, "ksfo"), cell_box(3, 3, 3, 3, "KSF"),
                    cell_box(4, 4, 4, 4, "EGLL"), cell_box(5, 5, 5, 5, "KSFX")});
    // The message names the list's entry, its own trailing space included.
    EXPECT_EQ(run.console(),
              "/\bExcluding KSFO  scenery\n"
              "-\bExcluding KSFO  scenery\n"
              "\\\b"
              "|\bExcluding EGLL  scenery\n"
              "/\b");
    EXPECT_EQ(run.c.objects.excluded, 3);
    expect_entries(entries, {{3, 0, {3}}, {5, 11, {5}}});
    EXPECT_EQ(run.scratch(), row_lists({{3, 0, {3}}, {5, 11, {5}}}));
}

TEST(PlaceObjects, TheFirstMatchingEntryInListOrderIsNamed) {
    ObjectRun run({}, exclusions({.airports = {"KSFOA", "KSFO "}}));
    place(run, {cell_box(1, 1, 1, 1, "KSFO")});
    EXPECT_EQ(run.console(), "/\bExcluding KSFOA scenery\n");
}

TEST(PlaceObjects, TheSpinnerRunsOnFromWhereItStood) {
    ObjectRun run;
    run.c.objects.spinner = 3;
    place(run, {cell_box(1, 1, 1, 1), cell_box(1, 1, 1, 1), cell_box(1, 1, 1, 1)});
    EXPECT_EQ(run.console(), "|\b/\b-\b");
    EXPECT_EQ(run.c.objects.spinner, 6);
}

TEST(PlaceObjects, ColumnsAtTheEdgesOfSixteenBits) {
    ObjectRun run;
    // 1439.99 * 8192 / 360 = 32767.77 and -1440.04 * 8192 / 360 = -32768.91.
    const std::vector<Type16Entry> entries =
        place(run, {box(0.0, 1439.99, 0.0, 1439.99), box(0.0, -1440.04, 0.0, -1440.04)});
    expect_entries(entries, {{0, 0, {32767}}, {0, 11, {-32768}}});
    EXPECT_EQ(run.scratch(), row_lists({{0, 0, {32767}}, {0, 11, {-32768}}}));
}

TEST(PlaceObjects, NonFiniteOrUnplaceableBoxesAreRefusedUnlessExcluded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, pkg::SceneryObject>> cases = {
        {"NaN lower latitude", box(nan, 0, 1, 0)},
        {"infinite upper latitude", box(0, 0, inf, 0)},
        {"minus infinite lower longitude", box(0, -inf, 1, 0)},
        {"NaN upper longitude", box(0, 0, 1, nan)},
        {"longitude 1440, column 32768", box(0, 1440.0, 1, 1440.0)},
        {"longitude -1440.05, column -32769", box(0, 0, 1, -1440.05)},
        {"longitude 1e300", box(0, 1e300, 1, 0)},
    };
    for (const auto& [name, object] : cases) {
        SCOPED_TRACE(name);
        {
            ObjectRun run;
            EXPECT_THROW(place(run, {object}), DamagedPackage);
        }
        pkg::SceneryObject excluded = object;
        excluded.ident = "KSFO";
        ObjectRun run({}, exclusions({.airports = {"KSFO "}}));
        EXPECT_TRUE(place(run, {excluded}).empty());
        EXPECT_EQ(run.c.objects.excluded, 1);
        EXPECT_TRUE(run.scratch().empty());
        EXPECT_EQ(run.console(), "/\bExcluding KSFO  scenery\n");
    }
}

TEST(PlaceObjects, LatitudesBeyondTheGridArePlacedAtItsEdgeAndReported) {
    const LatitudeScale scale = LatitudeScale::build();
    double walk_end = 0;  // the walk after its 4096 counts
    for (int i = 0; i < 4096; ++i) walk_end = kStep * scale[i / 32] + walk_end;

    ObjectRun run({}, exclusions({.airports = {"KSFO "}}));
    const std::vector<Type16Entry> entries =
        place(run, {box(89.0, longitude_of(1), 89.5, longitude_of(1), "KSFO"),
                    box(85.5, longitude_of(2), 89.0, longitude_of(2)),
                    box(-90.0, longitude_of(3), -86.0, longitude_of(3)),
                    box(walk_end, longitude_of(4), walk_end, longitude_of(4)),
                    box(walk_end, longitude_of(5), 90.0, longitude_of(5))});
    EXPECT_EQ(run.console(), "/\bExcluding KSFO  scenery\n-\b\\\b|\b/\b");
    EXPECT_EQ(run.warnings(),
              "zeb2bgl: object 2 lies beyond the object grid's latitudes; placed at its edge\n"
              "zeb2bgl: object 3 lies beyond the object grid's latitudes; placed at its edge\n"
              "zeb2bgl: object 5 lies beyond the object grid's latitudes; placed at its edge\n");
    const std::vector<ExpectedEntry> expected = {
        {4090, 0, {2}}, {-4090, 11, {3}}, {4090, 22, {4}}, {4090, 33, {5}}};
    expect_entries(entries, expected);
    EXPECT_EQ(run.scratch(), row_lists(expected));
}

TEST(PlaceObjects, TheEntryAfterThe5323rdStopsTheRun) {
    // 5321 single cells, then a box of one row and two columns adds two.
    std::vector<pkg::SceneryObject> objects(5321, cell_box(1, 1, 1, 1));
    objects.push_back(cell_box(2, 1, 2, 2));
    {
        ObjectRun run;
        EXPECT_EQ(place(run, objects).size(), 5323u);
    }
    objects.insert(objects.begin(), cell_box(1, 1, 1, 1));
    ObjectRun run;
    try {
        place(run, objects);
        FAIL() << "no stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 5);
        EXPECT_EQ(stop.message, "Ran out of Type 16 space\n");
    }
}

}  // namespace
}  // namespace zeb::testing
