// The converter's report and warnings as lines: a failure or a warning
// after the object pass's progress characters starts a line of its own.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace zeb {

// A console that knows whether its last text ended a line, so that a failure
// after the object pass's progress characters starts a line of its own.
class LineConsole final : public Console {
public:
    explicit LineConsole(Console& to) : to_(to) {}
    void write(std::string_view text) override {
        if (!text.empty()) at_line_start_ = text.back() == '\n';
        to_.write(text);
    }
    std::string flush() override { return to_.flush(); }
    void end_line() {
        if (!at_line_start_) write("\n");
    }
    void failure(const std::string& line) {
        end_line();
        write(line);
    }

private:
    Console& to_;
    bool at_line_start_ = true;
};

// Warnings, each on a line of its own: one after the progress characters
// ends their line of the report first (where both go to one place, under
// the installer or 2>&1, it would follow them on it).
class WarningConsole final : public Console {
public:
    WarningConsole(LineConsole& report, Console& to) : report_(report), to_(to) {}
    void write(std::string_view text) override {
        report_.end_line();
        to_.write(text);
    }

private:
    LineConsole& report_;
    Console& to_;
};

}  // namespace zeb
