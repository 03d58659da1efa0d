// The package writer's random mode: a small package of every feature, drawn
// from a seed, that the converter accepts. Airports with up to three
// runways, VORs in frequency blocks that repeat, long and short, NDBs, point
// records of every type (0x00 and the opcodes among them more often), object
// boxes of every shape, geo areas with and without entries, and ATIS texts
// with and without their NUL; latitudes in a few bands on both sides of the
// equator, so that bands are left and re-entered.
#pragma once

#include <cstdint>

#include "tools/package_writer/package_writer.hpp"

namespace zeb::pkg {

struct RandomShape {
    int most_records = 6;  // per section
    // Lowest and highest frequency words in any order and range, and VORs on
    // any channel: the forms that only shape the frequency table.
    bool any_frequency_words = false;
};

Package random_package(std::uint64_t seed, const RandomShape& shape = {});

}  // namespace zeb::pkg
