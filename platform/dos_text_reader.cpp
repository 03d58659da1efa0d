#include "platform/dos_text_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

namespace {
constexpr int kCtrlZ = 26;
}

// Only an ordinary file is read; it is opened without waiting, so that a
// pipe without a writer cannot hold the program.
DosTextReader::DosTextReader(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) file_ = ::fdopen(fd, "rb");
    if (!file_) ::close(fd);
}

DosTextReader::~DosTextReader() {
    if (file_) std::fclose(file_);
}

int DosTextReader::next_char() {
    if (ended_) return EOF;
    for (;;) {
        int c = std::getc(file_);
        if (c == '\r') continue;
        if (c == EOF || c == kCtrlZ) {
            ended_ = true;
            return EOF;
        }
        return c;
    }
}

bool DosTextReader::read_line(std::string& line) {
    line.clear();
    if (!file_) return false;
    while (line.size() < kLineLimit) {
        int c = next_char();
        if (c == EOF) break;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !line.empty();
}

}  // namespace zeb
