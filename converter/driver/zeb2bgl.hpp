// The converter's main program: the command line, the banner, the checking
// run that proves the package whole before any file is touched, and the
// real run with its fixed sequence of passes.
#pragma once

#include <string>
#include <vector>

#include "converter/conversion.hpp"
#include "converter/driver/arguments.hpp"
#include "converter/exit_status.hpp"
#include "platform/console.hpp"

namespace zeb {

inline constexpr const char* kScratchFileName = "$temp.fil";
inline constexpr const char* kExclusionFileName = "remove.lst";

// Every pass of one conversion, in order, into c's output folder.
void run_passes(Conversion& c);

// The whole program; arguments as the system passes them (argument 0 is the
// program's own name). The converter's own text goes to console, warnings
// to warnings (standard error). Returns the exit status.
int run_zeb2bgl(const std::vector<std::string>& arguments, Console& console, Console& warnings);

}  // namespace zeb
