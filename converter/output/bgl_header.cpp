#include "converter/output/bgl_header.hpp"

namespace zeb {

void write_header(OutputSink& output, const BglHeader& header) {
    output.seek(0);
    output.write(header.bytes());
}

}  // namespace zeb
