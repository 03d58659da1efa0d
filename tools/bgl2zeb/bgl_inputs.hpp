// The BGL files of one package as a command line names them, read back into
// the package: `NAME` for NAME-zeb1.bgl, NAME-zeb3.bgl and NAME-zeb4.bgl
// (found without regard to case, any of them missing), or the files
// themselves, told apart by their headers. Each file passes bgldump's checks
// first; then its records make the package, whose conversion must give the
// very bytes of every file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"
#include "tools/bgl2zeb/package_from_bgl.hpp"

namespace zeb::back {

// Whether the operands are BGL files rather than a package's name.
bool names_bgl_files(const std::vector<std::string>& operands);

// What stands before "-zebN.bgl" in a file's name (the digit that of a BGL
// file, the case any); none for another name.
std::optional<std::string> package_name_of(const std::string& path);

struct Recovered {
    std::string package_name;  // NAME, with its folder; empty when the files name none or several
    std::vector<std::string> file_names;
    std::vector<int> file_numbers;  // of those files: 1, 3 or 4
    RecoveredPackage recovered;
    Bytes bytes;  // the package file
};

// What fails ends the run (ToolError): status 2 for what is no BGL file of a
// package at all or cannot be read, 1 for a file the converter could not
// have written (Misfit).
Recovered recover_package(const std::vector<std::string>& operands);

// The same for files already open: bgldump's checks, the records, the proof.
RecoveredPackage recover_from(const BglSet& files);

}  // namespace zeb::back
