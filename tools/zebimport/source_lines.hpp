// The lines of one input file, plain or gzipped (zlib tells them apart by
// the gzip magic), read in large blocks so that the whole file never stands
// in memory. A line's end ("\n", "\r\n" or the end of the file) is not part
// of the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program/exit_status.hpp"
#include "platform/program/tool_error.hpp"

namespace zeb::import {

// An input that cannot be opened or read, or is of no format read; the
// message names the file. It ends zebimport's run with status 2.
class SourceError : public tools::ToolError {
public:
    explicit SourceError(const std::string& line) : ToolError(tools::kToolUsageOrFile, line) {}
};

class SourceLines {
public:
    // Opens an ordinary file; throws SourceError.
    explicit SourceLines(std::string path);
    ~SourceLines();
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;

    // The next line, valid until the next call; none at the end of the
    // file. Throws SourceError when the file cannot be read (a damaged
    // gzip stream, a read error).
    std::optional<std::string_view> next();

    const std::string& path() const { return path_; }
    // The number of the line next() last gave, counted from 1. A line
    // longer than a piece comes in pieces of one number.
    std::uint64_t line_number() const { return line_number_; }
    // Whether the piece next() last gave is cut from a line that goes on.
    bool line_goes_on() const { return goes_on_; }

private:
    bool fill();

    std::string path_;
    void* file_ = nullptr;  // zlib's gzFile
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;  // the unread bytes of the buffer
    bool at_end_ = false;
    std::uint64_t line_number_ = 0;
    bool goes_on_ = false;
};

}  // namespace zeb::import
