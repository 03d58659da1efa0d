#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/objects/object_grid.hpp"
#include "tests/converter/objects/object_run.hpp"
#include "tests/support/package_fixtures.hpp"

namespace zeb::testing {
namespace {

constexpr const char* kSlowWarning = "This could take time, especially w/o a math coprocessor...\n";

pkg::SceneryObject object(double lat0, double lon0, double lat1, double lon1, std::string ident = "LOCL") {
    pkg::SceneryObject o = testing::object(std::move(ident), lat0, lon0, lat1, lon1);
    o.bytes32 = 0x0201;
    o.byte34 = 0x03;
    o.byte35 = 0x04;
    o.bytes36 = 0x0605;
    return o;
}

TEST(ObjectSection, TwoEntriesWithOffsets15And46) {
    // Latitude 1.40625 is row 32; longitudes -0.05 and 0.05 are columns -1 and 1.
    ObjectRun run(object_section_bytes({object(1.40625, -0.05, 1.40625, 0.05)}));
    run_object_section(run.c);
    const Bytes expected = {
        0x16, 0x20, 0x00, 0x0F, 0x00, 0x00, 0x00,                    // row 32, offset 15
        0x16, 0x20, 0x00, 0x2E, 0x00, 0x00, 0x00,                    // row 32, offset 46
        0x00,                                                        // end of table
        0x04, 0xFF, 0xFF, 0x03, 0x04, 0x01, 0x02, 0x00, 0x05, 0x06,  // column -1
        0x04, 0x00, 0x00, 0x03, 0x04, 0x01, 0x02, 0x00, 0x05, 0x06,  // column 0
        0x04, 0x01, 0x00, 0x03, 0x04, 0x01, 0x02, 0x00, 0x05, 0x06,  // column 1
        0x00,                                                        // end of the first row list
        0x00,                                                        // the empty row list
        0x00, 0x00,                                                  // end of section
    };
    EXPECT_EQ(run.appended(), expected);
    EXPECT_EQ(run.appended().size(), 49u);
    EXPECT_EQ(run.c.zeb1.u32(BglHeader::kObjectSection), ObjectRun::kAirportData);
    EXPECT_EQ(run.console(),
              std::string("1 scene objects\n") + kSlowWarning + "/\bProcessed 1 Scenery Objects, Excluded 0\n");
    EXPECT_TRUE(run.read_all_records());
}

TEST(ObjectSection, NoEntryAppendsNothing) {
    struct Case {
        const char* name;
        Bytes package;
        ExclusionLists lists;
        std::string console;
    };
    const std::vector<Case> cases = {
        {"no objects", object_section_bytes({}), {},
         std::string("0 scene objects\n") + kSlowWarning + "Processed 0 Scenery Objects, Excluded 0\n"},
        {"a negative count", object_section_bytes({}, -1), {},
         std::string("-1 scene objects\n") + kSlowWarning + "Processed -1 Scenery Objects, Excluded 0\n"},
        {"every object excluded",
         object_section_bytes({object(1, 1, 2, 2, "KSFO"), object(1, 1, 2, 2, "ksfo")}),
         exclusions({.airports = {"KSFO "}}),
         std::string("2 scene objects\n") + kSlowWarning +
             "/\bExcluding KSFO  scenery\n-\bExcluding KSFO  scenery\nProcessed 2 Scenery Objects, Excluded 2\n"},
        {"a box with Y0 > Y1 and X0 = X1", object_section_bytes({object(2, 1, 1, 1)}), {},
         std::string("1 scene objects\n") + kSlowWarning + "/\bProcessed 1 Scenery Objects, Excluded 0\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ObjectRun run(test.package, test.lists);
        run_object_section(run.c);
        EXPECT_TRUE(run.appended().empty());
        // The section start is still noted: the end of the file.
        EXPECT_EQ(run.c.zeb1.u32(BglHeader::kObjectSection), ObjectRun::kAirportData);
        EXPECT_EQ(run.console(), test.console);
        EXPECT_TRUE(run.read_all_records());
    }
}

TEST(ObjectSection, CountsBeyond1365AreConverted) {
    // 3000 objects of one cell each, rows 0 to 29 in turn, column 7.
    std::vector<pkg::SceneryObject> objects;
    for (int i = 0; i < 3000; ++i) {
        const double latitude = (i % 30) * 0.0439453125;
        objects.push_back(object(latitude, 0.33, latitude, 0.33));
    }
    ObjectRun run(object_section_bytes(objects));
    run_object_section(run.c);

    const Bytes out = run.appended();
    const std::size_t table = 7 * 3000 + 1;
    ASSERT_EQ(out.size(), table + 3000 * 11 + 2);
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::uint8_t* record = out.data() + 7 * i;
        ASSERT_EQ(record[0], 0x16) << i;
        ASSERT_EQ(load_i16le(record + 1), static_cast<std::int16_t>(i % 30)) << i;
        ASSERT_EQ(load_u32le(record + 3), table + 11 * i) << i;
        const std::uint8_t* list = out.data() + table + 11 * i;
        ASSERT_EQ(list[0], 0x04) << i;
        ASSERT_EQ(load_i16le(list + 1), 7) << i;
        ASSERT_EQ(list[10], 0x00) << i;
    }
    EXPECT_EQ(out[table - 1], 0x00);
    EXPECT_EQ(out[out.size() - 2], 0x00);
    EXPECT_EQ(out[out.size() - 1], 0x00);
    EXPECT_TRUE(run.read_all_records());
}

TEST(ObjectSection, TheType16OverflowAppendsNothing) {
    const std::vector<pkg::SceneryObject> objects(5324, object(0.5, 0.5, 0.5, 0.5));
    ObjectRun run(object_section_bytes(objects));
    try {
        run_object_section(run.c);
        FAIL() << "no stop";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 5);
        EXPECT_EQ(stop.message, "Ran out of Type 16 space\n");
    }
    EXPECT_EQ(run.output(), Bytes(ObjectRun::kAirportData, 0xA5));
    EXPECT_EQ(run.console().find("Processed"), std::string::npos);
}

TEST(ObjectSection, APackageEndingInsideAnObjectIsShort) {
    Bytes package = object_section_bytes({object(1, 1, 1, 1), object(1, 1, 1, 1)});
    package.resize(2 + 48 + 20);
    ObjectRun run(package);
    EXPECT_THROW(run_object_section(run.c), ShortRead);
    EXPECT_EQ(run.output(), Bytes(ObjectRun::kAirportData, 0xA5));
}

}  // namespace
}  // namespace zeb::testing
