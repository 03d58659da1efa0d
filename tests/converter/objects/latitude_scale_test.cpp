#include "converter/objects/latitude_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstring>

namespace zeb {
namespace {

// The walk written out from its definition: w(0) = 0, w(i + 1) = w(i) +
// step * cos of the walk at the start of block i / 32, and the fractional
// count r = n - min(1, (w - a) / advance) of the last count's advance.
struct ReferenceWalk {
    static constexpr double kStep = 0.0439453125;  // 180 / 4096, exact
    static constexpr double kScale = 0.99853515625;  // 2045 / 2048, exact

    std::array<double, 128> cosine{};
    std::array<double, 4097> walk{};

    ReferenceWalk() {
        double w = 0;
        for (int i = 0; i < 4096; ++i) {
            if (i % 32 == 0) cosine[static_cast<std::size_t>(i / 32)] = std::cos((w * std::numbers::pi) / 180);
            walk[static_cast<std::size_t>(i)] = w;
            w = kStep * cosine[static_cast<std::size_t>(i / 32)] + w;
        }
        walk[4096] = w;
    }

    double at(int n) const { return walk[static_cast<std::size_t>(n)]; }

    static int rounded(double r) {
        r = r * kScale;
        r = r > 0 ? r + 0.5 : r - 0.5;
        return static_cast<int>(std::trunc(r));
    }

    int row(double latitude) const {
        const double a = std::fabs(latitude);
        const int sign = latitude < 0 ? -1 : 1;
        const auto stop = std::lower_bound(walk.begin(), walk.end(), a);  // first w(n) >= a
        double r = 4096;
        if (stop != walk.end()) {
            const int n = static_cast<int>(stop - walk.begin());
            r = 0;
            if (n > 0) {
                const double advance = kStep * cosine[static_cast<std::size_t>((n - 1) / 32)];
                r = n - std::min(1.0, (*stop - a) / advance);
            }
        }
        return sign * rounded(r);
    }
};

const ReferenceWalk& reference() {
    static const ReferenceWalk walk;
    return walk;
}

class LatitudeScaleTest : public ::testing::Test {
protected:
    const LatitudeScale scale = LatitudeScale::build();
    int row(double latitude) const { return static_cast<int>(latitude_to_row(scale, latitude).row); }
    bool beyond(double latitude) const { return latitude_to_row(scale, latitude).beyond_reach; }
};

TEST_F(LatitudeScaleTest, TableHoldsTheCosinesOfTheWalkAtEachBlockStart) {
    EXPECT_EQ(scale[0], 1.0);
    for (int k = 0; k < LatitudeScale::kEntries; ++k)
        EXPECT_EQ(scale[k], reference().cosine[static_cast<std::size_t>(k)]) << "entry " << k;
    // The first block advances by whole steps; the walk ends near 85.2 degrees.
    EXPECT_EQ(reference().at(1), 0.0439453125);
    EXPECT_EQ(reference().at(32), 1.40625);
    EXPECT_NEAR(reference().at(4096), 85.2, 0.01);
}

TEST_F(LatitudeScaleTest, WorkedRows) {
    EXPECT_EQ(row(0.0), 0);
    EXPECT_EQ(row(-0.0), 0);
    EXPECT_EQ(row(0.0439453125), 1);
    EXPECT_EQ(row(1.40625), 32);
    EXPECT_EQ(row(-1.40625), -32);
    EXPECT_EQ(row(reference().at(341)), 341);  // 340.50048828125
    EXPECT_EQ(row(reference().at(342)), 341);  // 341.4990234375
    EXPECT_EQ(row(reference().at(2048)), 2045);
    EXPECT_EQ(row(reference().at(4096)), 4090);
    EXPECT_EQ(row(-reference().at(4096)), -4090);
    EXPECT_FALSE(beyond(reference().at(4096)));
    EXPECT_FALSE(beyond(-reference().at(4096)));
}

// A latitude the walk lands on exactly gives its count, scaled and rounded.
TEST_F(LatitudeScaleTest, EveryWalkLatitudeGivesItsScaledCount) {
    for (int n = 0; n <= 4096; ++n) {
        const int expected = static_cast<int>(std::trunc(n * 0.99853515625 + 0.5));
        ASSERT_EQ(row(reference().at(n)), expected) << "n = " << n;
        ASSERT_EQ(row(-reference().at(n)), -expected) << "n = " << n;
    }
}

TEST_F(LatitudeScaleTest, LatitudesBeyondTheWalkArePlacedAtItsEnd) {
    const double end = reference().at(4096);
    for (double latitude : {std::nextafter(end, 90.0), 85.3, 89.999, 90.0, 1e300}) {
        EXPECT_EQ(row(latitude), 4090) << latitude;
        EXPECT_TRUE(beyond(latitude)) << latitude;
        EXPECT_EQ(row(-latitude), -4090) << latitude;
        EXPECT_TRUE(beyond(-latitude)) << latitude;
    }
    EXPECT_FALSE(beyond(std::nextafter(end, 0.0)));
}

// The rows at the doubles on both sides of the latitude where the reference
// row steps from k - 1 to k: any other order of operations in the correction
// moves some of these steps by a few units in the last place.
TEST_F(LatitudeScaleTest, CorrectionMatchesTheWalkToTheBit) {
    const auto bits = [](double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    const auto from_bits = [](std::uint64_t u) {
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    };
    const ReferenceWalk& ref = reference();
    int checked = 0;
    for (int k = 1; k <= 4090; ++k) {
        // The first double whose reference row is k.
        std::uint64_t lo = 0, hi = bits(ref.at(4096));
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (ref.row(from_bits(mid)) >= k)
                hi = mid;
            else
                lo = mid + 1;
        }
        const double first = from_bits(lo);
        const double before = std::nextafter(first, 0.0);
        ASSERT_EQ(ref.row(first), k);
        ASSERT_EQ(ref.row(before), k - 1);
        ASSERT_EQ(row(first), k) << "latitude " << first;
        ASSERT_EQ(row(before), k - 1) << "latitude " << before;
        ASSERT_EQ(row(-first), -k) << "latitude " << -first;
        ASSERT_EQ(row(-before), -(k - 1)) << "latitude " << -before;
        ++checked;
    }
    EXPECT_EQ(checked, 4090);
}

TEST_F(LatitudeScaleTest, RowsRiseByAtMostOneAndNeverFallOverADenseSweep) {
    int previous = row(0.0);
    for (int i = 1; i <= 86000; ++i) {
        const double latitude = i * 0.001;
        const int r = row(latitude);
        ASSERT_GE(r, previous) << "latitude " << latitude;
        ASSERT_LE(r, previous + 1) << "latitude " << latitude;
        ASSERT_EQ(row(-latitude), -r) << "latitude " << latitude;
        previous = r;
    }
    EXPECT_EQ(previous, 4090);
}

// Around every walk latitude, where the count changes and the correction
// takes over from it, the neighbouring doubles keep the order.
TEST_F(LatitudeScaleTest, RowsNeverFallAcrossTheWalkLatitudes) {
    for (int n = 1; n <= 4096; ++n) {
        const double w = reference().at(n);
        const double below = std::nextafter(w, 0.0);
        const double above = std::nextafter(w, 90.0);
        const int r_below = row(below), r_at = row(w), r_above = row(above);
        ASSERT_LE(r_below, r_at) << "n = " << n;
        ASSERT_LE(r_at, r_above) << "n = " << n;
        ASSERT_EQ(r_at, reference().row(w)) << "n = " << n;
        ASSERT_EQ(r_below, reference().row(below)) << "n = " << n;
        if (n < 4096) {
            ASSERT_EQ(r_above, reference().row(above)) << "n = " << n;
        }
    }
}

}  // namespace
}  // namespace zeb
