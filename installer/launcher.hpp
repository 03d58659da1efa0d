// Running the converter: once for every selected package, each time with the
// names of all selected sections.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/tables.hpp"

namespace zeb::installer {

inline constexpr const char* kConverterName = "zeb2bgl";

// Starts the converter with an argument vector and waits for it; what became
// of the run is not looked at.
using ConverterRunner = std::function<void(const std::vector<std::string>& argv)>;

// One argument vector per selected package, in table order: "zeb2bgl", the
// package name, then the name (not the description) of each selected section.
std::vector<std::vector<std::string>> converter_runs(const Tables& tables);

// Prints "Installing ZEB packages" and runs the converter for each vector.
void install_selected(const Tables& tables, std::ostream& out, const ConverterRunner& run);

// The runner of the real program: zeb2bgl next to this executable, else on
// PATH. A converter that cannot be found or started is passed over silently.
ConverterRunner system_converter();

}  // namespace zeb::installer
