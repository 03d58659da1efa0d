// Reads the package text back into records. The text is TOML; a mistake in
// it is reported as "FILE:LINE: record, field NAME: what is wrong".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/program/exit_status.hpp"
#include "platform/program/tool_error.hpp"
#include "tools/package_text/package_text.hpp"

namespace zeb::text {

// A mistake in a text: its line names the file and the line, and it ends a
// tool's run with status 1.
class TextError : public tools::ToolError {
public:
    explicit TextError(const std::string& line)
        : ToolError(tools::kToolInputRefused, line, Line::own_place) {}
};

struct TextWarning;

// With `warnings`, also lints the text: every value that converts but will
// likely not do what was meant (see package_lint.hpp), in line order.
// The text is read record by record where it can be cut safely
// (text_split.hpp); `cut` false reads it as one document, for comparing the
// two.
PackageText text_to_package(const std::string& text, const std::string& file_name,
                            std::vector<TextWarning>* warnings = nullptr, bool cut = true);

// A [[remove]] table of a text read after another: the record of an earlier
// text it takes out, by kind ("airport", "vor", "ndb"), identifier, and
// where needed frequency (MHz or kHz) and position (degrees).
struct Removal {
    unsigned line = 0;
    std::string kind, ident;
    std::optional<double> frequency, latitude, longitude;
};

// What a text read after another gives besides its records, as zebpack
// reads a text of edits: whether it has its own [bounds] and
// [vor_frequencies], the line of each airport, VOR and NDB, and its
// [[remove]] tables.
struct TextEdits {
    bool has_bounds = false, has_frequencies = false;
    std::vector<unsigned> airport_lines, vor_lines, ndb_lines;
    std::vector<Removal> removals;
};

// Reads a text of edits to `earlier`: [[remove]] tables are taken, the
// lint takes earlier's [bounds] and [vor_frequencies] where the text gives
// none, and [counts] and [tail], which belong to the first text, are
// mistakes.
PackageText edits_to_package(const std::string& text, const std::string& file_name, const pkg::Package& earlier,
                             TextEdits& edits, std::vector<TextWarning>* warnings = nullptr);

}  // namespace zeb::text
