// Input files are opened without waiting (O_NONBLOCK); one that then has
// nothing to read yet is waited for a while at most.
#pragma once

namespace zeb {

inline constexpr const char* kGivesNothing = "it gives nothing to read (waited 2 seconds)";

// True when fd has something to read within that while.
bool readable_soon(int fd);

}  // namespace zeb
