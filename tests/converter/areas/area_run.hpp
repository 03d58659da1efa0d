// The run set up as the fourth output file's sections find it.
#pragma once

#include <memory>
#include <string>

#include "converter/conversion.hpp"
#include "tests/support/section_run.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

inline constexpr std::uint16_t kAfterSection = 0xBEEF;  // the word that follows the section in the package

// The fourth output file's sections find it behind its header.
class AreaRun : public SectionRun {
public:
    explicit AreaRun(Bytes package_bytes, std::uint32_t output_position = 128)
        : SectionRun(std::move(package_bytes), {}, output_position, "TEST-zeb4.bgl") {}
};

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace zeb::testing
