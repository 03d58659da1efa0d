// Runs of zeb2bgl as a user without root's rights, for the cases that root's
// rights would pass through (a folder it may not list, a file it may not
// read or write). Under root the run drops to the user "nobody" with
// setpriv, and the folder is given to that user first; under any other user
// the run is that user's own.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/test_support.hpp"

namespace zeb::robustness {

class UnprivilegedRuns {
public:
    UnprivilegedRuns();

    // Why no such run can be made on this machine; empty when it can.
    const std::string& unavailable() const { return unavailable_; }
    // True when the tests run as root, which can give files to another user.
    bool as_root() const { return as_root_; }

    // The folder and everything in it become the running user's.
    void give(const testing::TempFolder& folder) const;
    testing::RunResult convert(const testing::TempFolder& folder, const std::vector<std::string>& arguments) const;

private:
    bool as_root_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string unavailable_;
    testing::TempFolder bin_;  // a copy of zeb2bgl that the user can reach
};

}  // namespace zeb::robustness
