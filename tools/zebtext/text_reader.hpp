// Reads the package text back into records. The text is TOML; a mistake in
// it is reported as "FILE:LINE: record, field NAME: what is wrong".
#pragma once

#include <stdexcept>
#include <string>

#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

class TextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

PackageText text_to_package(const std::string& text, const std::string& file_name);

}  // namespace zeb::text
