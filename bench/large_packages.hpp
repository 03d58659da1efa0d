// The largest packages the converter accepts in its heaviest parts, for
// the benchmarks (bench/make_large_package.cpp describes the two shapes).
#pragma once

#include "tools/package_writer/package_writer.hpp"

namespace zeb::bench {

// repeated-rows: one object over 2650 rows beside full airport, VOR, NDB,
// point-record and ATIS sections.
pkg::Package large_package();
// one-row-objects: 2661 objects of one full-width row each.
pkg::Package one_row_objects_package();

}  // namespace zeb::bench
