// What ends a tool's run before its end, wherever in the tool or its
// libraries it is found: one line for standard error and the tool's status
// (exit_status.hpp). run_guarded (tool_main.hpp) is the one place that
// catches it: it hands on what standard output holds so far, prints the
// line and returns the status. The libraries' own errors derive from it,
// each giving the status of its kind once, in its constructor (a text's
// mistake, an input that cannot be read, more records than a package
// holds), so that no tool catches them one by one. An error of another
// module, the converter's, is turned into one where its context is known.
#pragma once

#include <stdexcept>
#include <string>

namespace zeb::tools {

class ToolError : public std::runtime_error {
public:
    // Where the line stands on standard error.
    enum class Line {
        after_tool_name,  // "TOOL: line"
        own_place,        // a line that names its file and place ("FILE:LINE: ..."), as it stands
        told,             // already on standard error (read_whole_file's line): nothing more
    };

    ToolError(int status, const std::string& line, Line form = Line::after_tool_name)
        : std::runtime_error(line), status_(status), form_(form) {}

    int status() const noexcept { return status_; }
    Line form() const noexcept { return form_; }

private:
    int status_;
    Line form_;
};

}  // namespace zeb::tools
