// The object grid's walk as first written: from the equator, count by count,
// on every call. The reference against which the kept walk is checked and
// measured.
#pragma once

#include <algorithm>
#include <cstdint>

#include "converter/objects/latitude_scale.hpp"

namespace zeb::testing {

inline GridRow plain_walk_row(const LatitudeScale& scale, double latitude) {
    const double step = static_cast<double>(kLatitudeStep);
    const double sign = latitude < 0 ? -1 : 1;
    const double a = latitude < 0 ? -latitude : latitude;
    double w = 0;
    double c = 1;
    int n = 0;
    while (w < a && n < kWalkCounts) {
        if (n % kCountsPerCosine == 0) c = scale[n / kCountsPerCosine];
        ++n;
        w = step * c + w;
    }
    const bool beyond = w < a;
    double r = n;
    if (n > 0 && !beyond) r = n - std::min(1.0, (w - a) / (step * scale[(n - 1) / kCountsPerCosine]));
    r = r * static_cast<double>(kRowScale);
    r = r > 0 ? r + 0.5 : r - 0.5;
    return {static_cast<std::int16_t>(static_cast<int>(r)) * sign, beyond};
}

}  // namespace zeb::testing
