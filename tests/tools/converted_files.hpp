// The three BGL files that the converter makes of a package, made in
// memory, for the tools to read; and the tools' programs as built.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/bytes.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::tools_test {

struct ConvertedFiles {
    Bytes zeb1, zeb3, zeb4;
};

// Converts with the exclusion list text and the section names given, as
// zeb2bgl PACKAGE SECTION... does.
ConvertedFiles convert(const pkg::Package& package, const std::string& exclusion_list = "",
                       const std::vector<std::string>& sections = {});

// The built programs; their paths come from the build.
std::string bgldump_path();
std::string zebdump_path();
std::string zebpack_path();
std::string zebmap_path();

// A built tool with the arguments, in the folder.
testing::RunResult run_tool(const testing::TempFolder& folder, const std::string& program,
                            const std::vector<std::string>& arguments);

// Bytes with a little-endian 32-bit value at an offset changed by delta.
Bytes with_u32_moved(Bytes bytes, std::size_t offset, std::int64_t delta);

}  // namespace zeb::tools_test
