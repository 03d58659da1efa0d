// Reads a DOS text file line by line the way both programs always have:
// carriage returns are dropped wherever they stand, a Ctrl-Z ends the file,
// and a line is read with a limit of 131 characters; a longer line is handed
// out in chunks of 131 characters, each further chunk a line of its own.
// A line keeps its line feed when it had one and may hold NUL bytes; callers
// take its C-string part.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zeb {

class DosTextReader {
public:
    static constexpr std::size_t kLineLimit = 131;

    // Opens the file for reading; is_open() tells whether that worked.
    explicit DosTextReader(const std::string& path);
    // Reads an open stream (for example one over memory) and closes it at
    // the end; a null stream reads as a file that cannot be opened.
    explicit DosTextReader(std::FILE* file) : file_(file) {}
    ~DosTextReader();
    DosTextReader(const DosTextReader&) = delete;
    DosTextReader& operator=(const DosTextReader&) = delete;

    bool is_open() const { return file_ != nullptr; }

    // The next line (at most 131 characters, up to and including its line
    // feed). False at the end of the file, after a Ctrl-Z, or on a read error.
    bool read_line(std::string& line);

private:
    int next_char();

    std::FILE* file_ = nullptr;
    bool ended_ = false;
};

}  // namespace zeb
