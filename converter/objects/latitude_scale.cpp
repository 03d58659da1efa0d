#include "converter/objects/latitude_scale.hpp"

#include <algorithm>
#include <cmath>

namespace zeb {

namespace {
constexpr double step() { return static_cast<double>(kLatitudeStep); }
}  // namespace

LatitudeScale LatitudeScale::build() {
    LatitudeScale scale;
    double w = 0;
    double c = 1;
    for (int i = 0; i < kWalkCounts; ++i) {
        if (i % kCountsPerCosine == 0) {
            c = std::cos((w * kPi) / 180);
            scale.cosines_[static_cast<std::size_t>(i / kCountsPerCosine)] = c;
        }
        w = step() * c + w;
        scale.walk_[static_cast<std::size_t>(i + 1)] = w;
    }
    for (std::size_t b = 0; b < kBins; ++b) {
        const double start = static_cast<double>(b) / kBinsPerDegree;
        scale.first_in_bin_[b] = static_cast<std::uint16_t>(
            std::lower_bound(scale.walk_.begin(), scale.walk_.end(), start) - scale.walk_.begin());
    }
    return scale;
}

const LatitudeScale& LatitudeScale::shared() {
    static const LatitudeScale scale = build();
    return scale;
}

GridRow latitude_to_row(const LatitudeScale& scale, double latitude) {
    const double sign = latitude < 0 ? -1 : 1;
    const double a = latitude < 0 ? -latitude : latitude;

    // The walk stops at the first count whose latitude reaches a (at once
    // for a = 0, and for a latitude that is not a number).
    const bool beyond = a > scale.walk(kWalkCounts);
    const int n = beyond ? kWalkCounts : (a > 0 ? scale.stopping_count(a) : 0);
    const double w = scale.walk(n);

    // The fractional count: n less the overshoot in units of the last
    // count's advance, so that rows never decrease as the latitude rises.
    double r = n;
    if (n > 0 && !beyond) {
        const double advance = step() * scale[(n - 1) / kCountsPerCosine];
        r = n - std::min(1.0, (w - a) / advance);
    }
    r = r * static_cast<double>(kRowScale);
    r = r > 0 ? r + 0.5 : r - 0.5;
    const auto k = static_cast<std::int16_t>(static_cast<int>(r));
    return {k * sign, beyond};
}

}  // namespace zeb
