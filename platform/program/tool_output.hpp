// Where the tools' output goes, every write checked: standard output, or a
// file that is replaced only once the whole output is written ("-o FILE").
// A write that fails is one line on standard error, and the tool's status
// is 2.
#pragma once

#include <string>
#include <string_view>

namespace zeb::tools {

// Standard output, written piece by piece. The first failure's reason is
// kept, since the stream reports a lost write only at the end.
class StandardOutput {
public:
    explicit StandardOutput(const char* tool) : tool_(tool) {}
    void write(std::string_view text);
    // Hands what is written so far on (before a line on standard error).
    void flush();
    // True once a write has failed; the rest would be lost too.
    bool failed() const { return !failure_.empty(); }
    // Flushes: the status given when everything was written, otherwise one
    // line on standard error and 2.
    int finish(int status);

private:
    const char* tool_;
    std::string failure_;
};

// The same for a tool that writes all its output at once.
bool write_standard_output(const char* tool, std::string_view bytes);

// The output in the file at path, through a temporary file made beside it
// and renamed into place: the name never holds a part of the output, and a
// failure leaves the file as it was. "-" is standard output. False with one
// line on standard error naming the file and the reason.
bool write_output(const char* tool, const std::string& path, std::string_view bytes);

}  // namespace zeb::tools
