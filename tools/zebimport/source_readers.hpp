// The readers of the formats: each reads its file to the end and hands
// every airport and beacon it reads to the run.
#pragma once

#include "tools/zebimport/import_run.hpp"
#include "tools/zebimport/source_format.hpp"

namespace zeb::import {

void read_apt_dat(OpenedSource& source, ImportRun& run);
void read_nav_dat(OpenedSource& source, ImportRun& run);
void read_ourairports_airports(OpenedSource& source, ImportRun& run);
// Needs the airports read first: a runway joins the kept airport its
// airport_ident names.
void read_ourairports_runways(OpenedSource& source, ImportRun& run);
void read_ourairports_navaids(OpenedSource& source, ImportRun& run);

// Reads the source with the reader of its format.
void read_source(OpenedSource& source, ImportRun& run);

}  // namespace zeb::import
