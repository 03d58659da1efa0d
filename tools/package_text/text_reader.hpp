// Reads the package text back into records. The text is TOML; a mistake in
// it is reported as "FILE:LINE: record, field NAME: what is wrong".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/package_text/package_text.hpp"

namespace zeb::text {

class TextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextWarning;

// With `warnings`, also lints the text: every value that converts but will
// likely not do what was meant (see package_lint.hpp), in line order.
// The text is read record by record where it can be cut safely
// (text_split.hpp); `cut` false reads it as one document, for comparing the
// two.
PackageText text_to_package(const std::string& text, const std::string& file_name,
                            std::vector<TextWarning>* warnings = nullptr, bool cut = true);

}  // namespace zeb::text
