#include <cstdio>

#include "platform/program/tool_main.hpp"
#include "platform/shown_text.hpp"

namespace zeb::tools {

int tell_tool_error(const char* tool, const ToolError& error, const ErrorPolicy& policy) {
    std::fflush(stdout);
    const int status = policy.every_status != 0 ? policy.every_status : error.status();
    if (error.form() == ToolError::Line::told) return status;
    if (policy.shown)
        std::fprintf(stderr, "%s: %s\n", tool, shown_text(error.what()).c_str());
    else if (error.form() == ToolError::Line::own_place)
        std::fprintf(stderr, "%s\n", shown_lines(error.what()).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", tool, shown_lines(error.what()).c_str());
    return status;
}

}  // namespace zeb::tools
