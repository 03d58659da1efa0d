// Writing the BGL header (converter/records/bgl_header.hpp) into an output.
#pragma once

#include "converter/output/output_sink.hpp"
#include "converter/records/bgl_header.hpp"

namespace zeb {

// Writes the header over the first 128 bytes of the output; the output then
// stands at position 128.
void write_header(OutputSink& output, const BglHeader& header);

}  // namespace zeb
