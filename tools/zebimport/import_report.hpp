// The texts a run writes besides the tables: the opening comment of the
// package text and the closing line on standard error.
#pragma once

#include <string>

#include "tools/zebimport/import_run.hpp"
#include "tools/zebimport/package_mapping.hpp"

namespace zeb::import {

std::string opening_comment(const ImportRun& run);
// "N airports (R runways), N VORs, N NDBs; left out: ..." without the
// program's name.
std::string closing_line(const ImportRun& run, const MappedPackage& mapped);

}  // namespace zeb::import
