// Where a program's messages go: standard output, a string (for tests), or
// nowhere (for a pass whose messages nobody is to see).
#pragma once

#include <string>
#include <string_view>

namespace zeb {

class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Hands on what was written; nothing, or why it could not be written.
    virtual std::string flush() { return ""; }
};

// The first failure's reason is kept: a line-buffered stream loses it by
// the time it is flushed.
class StdoutConsole final : public Console {
public:
    void write(std::string_view text) override;
    std::string flush() override;

private:
    std::string failure_;
};

// Flushes standard output before each write.
class StderrConsole final : public Console {
public:
    void write(std::string_view text) override;
};

class StringConsole final : public Console {
public:
    void write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class NullConsole final : public Console {
public:
    void write(std::string_view) override {}
};

}  // namespace zeb
