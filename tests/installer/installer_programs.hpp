// zebinst copied into a folder of its own beside a stand-in for the
// converter (or beside none), so that a test decides what the converter does
// and sees every argument vector it was given.
#pragma once

#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace zeb::installer::checks {

class InstallerWithStandIn {
public:
    // with_converter false: no converter beside zebinst.
    explicit InstallerWithStandIn(bool with_converter = true);
    // A stand-in of the test's own: the shell script given.
    explicit InstallerWithStandIn(const std::string& script);

    std::string zebinst() const { return bin_.file("zebinst"); }
    std::string folder() const { return bin_.path(); }
    // The argument vectors that the stand-in was started with, in order
    // (argument 0 left out).
    std::vector<std::vector<std::string>> runs() const;

private:
    testing::TempFolder bin_;
    testing::TempFolder record_;
};

}  // namespace zeb::installer::checks
