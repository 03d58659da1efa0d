// How a run of the converter ends for each exception that ends one.
#pragma once

#include <string>

#include "converter/records/package_sections.hpp"

namespace zeb {

// How a run ends for every exception that ends one: the kind, the exit
// status and the line that tells it. A stop is part of the report; the
// others are failures. A run out of resources and a bug of the program
// end the run at once.
struct RunEnd {
    enum Kind { stop, unwritable, damaged, resources, bug } kind;
    int status;
    std::string line;

    bool ends_at_once() const { return kind == resources || kind == bug; }
};

// The end of the run for the exception being handled; `place` is where a
// damaged package was being read. Any exception that no rule of the run
// throws is a bug of the program, said as one.
RunEnd end_of_run(const std::string& package_name, const ReadingPlace& place);

}  // namespace zeb
