// Reads a DOS text file line by line the way both programs always have:
// carriage returns are dropped wherever they stand, a Ctrl-Z ends the file,
// and a line is read with a limit of 131 characters; a longer line is handed
// out in chunks of 131 characters, each further chunk a line of its own.
// A line keeps its line feed when it had one and may hold NUL bytes; callers
// take its C-string part.
//
// At most 16 MiB of a file is read: a longer file (or one that never ends,
// such as a file of /proc) reads as no lines at all once its size is known,
// and too_long() says so, so that the callers refuse it as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/short_text.hpp"

namespace zeb {

class DosTextReader {
public:
    static constexpr std::size_t kLineLimit = 131;
    static constexpr std::uint64_t kFileLimit = 16 * 1024 * 1024;
    static constexpr ShortText kFileLimitText = mebibytes_text(kFileLimit);

    // Opens the file for reading (only an ordinary file, without waiting);
    // is_open() tells whether that worked.
    explicit DosTextReader(const std::string& path, std::uint64_t file_limit = kFileLimit);
    // Reads an open stream (for example one over memory) and closes it at
    // the end; a null stream reads as a file that cannot be opened.
    explicit DosTextReader(std::FILE* file, std::uint64_t file_limit = kFileLimit)
        : file_(file), limit_(file_limit) {}
    ~DosTextReader();
    DosTextReader(const DosTextReader&) = delete;
    DosTextReader& operator=(const DosTextReader&) = delete;

    bool is_open() const { return file_ != nullptr || too_long_; }

    // True once the file has turned out longer than the limit: at the open
    // when its size says so, otherwise when the read passes the limit. From
    // then on no further line is read.
    bool too_long() const { return too_long_; }

    // The next line (at most 131 characters, up to and including its line
    // feed). False at the end of the file, after a Ctrl-Z, on a read error,
    // or once the file is too long.
    bool read_line(std::string& line);

private:
    int next_char();

    std::FILE* file_ = nullptr;
    std::uint64_t limit_;
    std::uint64_t consumed_ = 0;
    bool ended_ = false;
    bool too_long_ = false;
};

}  // namespace zeb
