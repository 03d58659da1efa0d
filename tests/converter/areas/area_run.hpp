// The run set up as the fourth output file's sections find it.
#pragma once

#include "tests/support/section_run.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

// The fourth output file's sections find it behind its header.
class AreaRun : public SectionRun {
public:
    explicit AreaRun(Bytes package_bytes, std::uint32_t output_position = 128)
        : SectionRun(std::move(package_bytes), {}, output_position, "TEST-zeb4.bgl") {}
};

}  // namespace zeb::testing
