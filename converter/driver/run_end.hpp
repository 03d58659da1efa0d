// How a run of the converter ends short of its success, and the one rule
// by which that end is told.
#pragma once

#include <string>

#include "converter/driver/line_consoles.hpp"
#include "converter/records/package_sections.hpp"

namespace zeb {

// How a run ends short of its success: the kind, the exit status and the
// line that tells it. A stop is part of the report; the others are
// failures. A run out of resources and a bug of the program end the run at
// once.
struct RunEnd {
    enum Kind {
        stop,       // the format's limits: what came before is installed
        usage,      // the command line
        damaged,    // the package or remove.lst
        changed,    // the package, refused by the real run after its check passed
        file,       // a file or folder that cannot be opened, read or written
        resources,  // memory or another resource of the system ran out
        bug,        // an exception that no rule of the run throws
    } kind;
    int status;
    std::string line;

    bool ends_at_once() const { return kind == resources || kind == bug; }
};

// Whether the package being read has passed its check: a refusal of a
// package that has is a package that changed since.
enum class PackageChecked { no, yes };

// The end of the run for the exception being handled; `place` is where a
// damaged package was being read.
RunEnd end_of_run(const std::string& package_name, const ReadingPlace& place,
                  PackageChecked checked = PackageChecked::no);

// Tells the end on the report and returns the run's status. A stop and a
// damaged package go on where the report stands, after the object pass's
// progress characters as the original's did; every other end starts a line
// of its own.
int tell_end(LineConsole& report, const RunEnd& end);

// The ends that no exception carries.
RunEnd syntax_end(const std::string& program);
RunEnd package_unopened_end(const std::string& package_name);
// The first output, which the run creates before it reads the package.
RunEnd first_output_unopened_end(const std::string& base_name);

}  // namespace zeb
