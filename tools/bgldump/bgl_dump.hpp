// bgldump's work on one file: the listing (or the summary) and the problems
// that the consistency check finds.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/bgldump/bgl_image.hpp"
#include "tools/bgldump/listing.hpp"

namespace zeb::bgl {

struct DumpResult {
    std::string text;               // the listing, or the summary
    std::vector<Problem> problems;  // in the order found
};

// Lists and checks the file as it reads it, passing each line and problem
// on at once; returns the number of problems. A source that fails throws
// ReadError.
std::size_t dump_bgl(const Image& image, const std::string& name, bool summary_only, DumpOutput& output);

// The same for a file in memory, with everything collected.
DumpResult dump_bgl(std::span<const std::uint8_t> bytes, const std::string& name, bool summary_only);

// One line per problem: "NAME: offset N: what is wrong".
std::string problem_line(const std::string& name, const Problem& problem);
std::string problem_lines(const std::string& name, const std::vector<Problem>& problems);

}  // namespace zeb::bgl
