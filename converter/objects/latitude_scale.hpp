// The row side of the object grid: rows are slices of a Mercator-type
// northing, counted by a walk from the equator in steps of 180/4096 degree
// that each advance the latitude by step * cos(latitude), the cosine held
// constant over blocks of 32 counts.
#pragma once

#include <array>
#include <cstdint>

#include "converter/records/units.hpp"

namespace zeb {

inline constexpr float kLatitudeStep = 0.0439453125f;  // 180 / 4096
inline constexpr float kRowScale = 0.99853515625f;     // 2045 / 2048
inline constexpr int kWalkCounts = 4096;
inline constexpr int kCountsPerCosine = 32;

class LatitudeScale {
public:
    static constexpr int kEntries = kWalkCounts / kCountsPerCosine;

    // Entry k: the cosine of the walk's latitude after 32 * k counts.
    static LatitudeScale build();
    // One scale for the whole process, built at the first call (from any
    // thread) and never changed: the checking run and the real run share it.
    static const LatitudeScale& shared();

    double operator[](int k) const { return cosines_[static_cast<std::size_t>(k)]; }
    // The walk's latitude after n counts, 0 to 4096: the same doubles that
    // walking from the equator again would give, kept once.
    double walk(int n) const { return walk_[static_cast<std::size_t>(n)]; }

    // The count at which the walk first reaches a latitude a, 0 < a <= the
    // walk's end: a start from a table of 1/64-degree bins (bin starts are
    // exact doubles, so every count before the bin's first lies below a),
    // then the few counts within the bin.
    int stopping_count(double a) const {
        std::size_t n = first_in_bin_[static_cast<std::size_t>(a * kBinsPerDegree)];
        while (walk_[n] < a) ++n;
        return static_cast<int>(n);
    }

private:
    static constexpr int kBinsPerDegree = 64;
    static constexpr std::size_t kBins = 86 * kBinsPerDegree;

    std::array<double, kEntries> cosines_{};
    std::array<double, kWalkCounts + 1> walk_{};
    std::array<std::uint16_t, kBins> first_in_bin_{};
};

struct GridRow {
    double row;           // a whole number, with the latitude's sign
    bool beyond_reach;    // the latitude lies beyond the walk's 4096 counts
};

// The grid row of a finite latitude in degrees. Latitudes beyond the walk's
// reach (about 85.2 degrees) are placed at its end, row +-4090. The walk's
// stopping count is looked up in the kept walk latitudes.
GridRow latitude_to_row(const LatitudeScale& scale, double latitude);

}  // namespace zeb
