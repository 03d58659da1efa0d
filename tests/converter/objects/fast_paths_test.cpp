// The fast paths of the object pass against the plain ones: the kept walk
// latitudes with a binary search against walking from the equator on every
// call, and row lists written once per object against cells written one by
// one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "converter/objects/latitude_scale.hpp"
#include "converter/objects/object_grid.hpp"
#include "tests/converter/objects/object_run.hpp"
#include "tests/support/plain_walk.hpp"

namespace zeb {
namespace {

using testing::plain_walk_row;

void expect_same_row(const LatitudeScale& scale, double latitude) {
    const GridRow fast = latitude_to_row(scale, latitude);
    const GridRow plain = plain_walk_row(scale, latitude);
    ASSERT_EQ(std::memcmp(&fast.row, &plain.row, sizeof(double)), 0) << std::hexfloat << latitude;
    ASSERT_EQ(fast.beyond_reach, plain.beyond_reach) << std::hexfloat << latitude;
}

TEST(FastPaths, TheKeptWalkGivesTheWalksRowsToTheBit) {
    const LatitudeScale scale = LatitudeScale::build();
    for (double lat = -90.0; lat <= 90.0; lat += 0.00037) expect_same_row(scale, lat);
    for (int n = 0; n <= kWalkCounts; ++n) {
        const double w = scale.walk(n);
        for (double lat : {w, std::nextafter(w, 0.0), std::nextafter(w, 100.0), -w})
            expect_same_row(scale, lat);
    }
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> any(-95.0, 95.0);
    for (int i = 0; i < 200000; ++i) expect_same_row(scale, any(random));
    for (double lat : {0.0, -0.0, 1e-300, -1e-300, 85.19, 85.21, 1e300, -1e300}) expect_same_row(scale, lat);
}

// The row lists written cell by cell, straight from the entries' rules.
Bytes plain_row_lists(const std::vector<SceneryObjectRecord>& records, const ObjectPlan& plan) {
    Bytes out;
    auto cell = [&](const SceneryObjectRecord& o, int x) {
        append_u8(out, 0x04);
        append_i16le(out, static_cast<std::int16_t>(x));
        append_u8(out, o[34]);
        append_u8(out, o[35]);
        append_u8(out, o[32]);
        append_u8(out, o[33]);
        append_u8(out, 0x00);
        append_u8(out, o[36]);
        append_u8(out, o[37]);
    };
    for (const PlacedObject& p : plan.objects) {
        const SceneryObjectRecord& o = *p.record;
        EXPECT_GE(p.record, records.data());
        for (int y = p.y0; y <= p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) cell(o, x);
            cell(o, p.x1);
            append_u8(out, 0x00);
        }
        if (p.x0 < p.x1) {
            for (int y = p.y0; y < p.y1; ++y) append_u8(out, 0x00);
            append_u8(out, 0x00);
        }
    }
    return out;
}

TEST(FastPaths, RowListsWrittenOncePerObjectMatchCellByCell) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-10.0, 10.0);
    std::uniform_real_distribution<double> longitude(-3.0, 3.0);
    for (int package = 0; package < 50; ++package) {
        std::vector<SceneryObjectRecord> records(1 + random() % 20);
        for (SceneryObjectRecord& r : records) {
            for (std::uint8_t& b : r) b = static_cast<std::uint8_t>(random());
            store_f64le(r.data() + 0, latitude(random));
            store_f64le(r.data() + 8, longitude(random));
            store_f64le(r.data() + 16, latitude(random));
            store_f64le(r.data() + 24, longitude(random));
        }
        testing::ObjectRun run;
        const ObjectPlan plan = place_objects(run.c, records, LatitudeScale::build());
        const Bytes plain = plain_row_lists(records, plan);
        // Chunks of every size: smaller than one row list, a few, many.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{64}, std::size_t{97}, std::size_t{1000}}) {
            Bytes chunked;
            testing::MemorySink chunked_sink("rows", &chunked);
            write_row_lists(plan, chunked_sink, chunk);
            ASSERT_EQ(chunked, plain) << "package " << package << ", chunks of " << chunk;
        }
        Bytes fast;
        testing::MemorySink sink("rows", &fast);
        write_row_lists(plan, sink);
        // Every entry's offset is where its row list begins.
        std::uint32_t total = 0;
        for (const PlacedObject& p : plan.objects) {
            const std::uint32_t cells = static_cast<std::uint32_t>(p.x0 <= p.x1 ? p.x1 - p.x0 + 1 : 1);
            total += static_cast<std::uint32_t>(std::max(p.y1 - p.y0 + 1, 0)) * (cells * 10 + 1);
            if (p.x0 < p.x1) total += static_cast<std::uint32_t>(std::max(p.y1 - p.y0, 0) + 1);
        }
        ASSERT_EQ(fast.size(), total);
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            const std::uint32_t offset = plan.entries[i].offset;
            ASSERT_LT(offset, fast.size());
            ASSERT_TRUE(offset == 0 || fast[offset - 1] == 0x00) << "entry " << i;
        }
    }
}

}  // namespace
}  // namespace zeb
