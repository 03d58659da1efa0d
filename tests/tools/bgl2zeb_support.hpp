// The way back checked as a user would see it: BGL files read back into a
// package, and that package converted again to the very same files.
#pragma once

#include <string>
#include <vector>

#include "tests/tools/converted_files.hpp"
#include "tools/bgl2zeb/bgl_inputs.hpp"

namespace zeb::tools_test {

// The files' package, or the status and line of the error that ends the
// run (0 and "" when there is a package).
struct WayBack {
    std::optional<back::RecoveredPackage> recovered;
    struct {
        int status = 0;
        std::string line;
    } failure;
};
WayBack way_back(const ConvertedFiles& files, bool with_zeb1 = true, bool with_zeb3 = true, bool with_zeb4 = true);

// Expects the files' package to convert to the same three files; false
// (with the failure said) otherwise.
bool expect_round_trip(const ConvertedFiles& files, const std::string& where);

// The bundled sample, packed from its text.
pkg::Package sample_package();

}  // namespace zeb::tools_test
