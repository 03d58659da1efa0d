#include "platform/dos_text_reader.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"

namespace zeb {

namespace {
constexpr int kCtrlZ = 26;
}

DosTextReader::DosTextReader(const std::string& path, std::uint64_t file_limit) : limit_(file_limit) {
    const int fd = open_ordinary_file(path);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit_) {
        too_long_ = true;
        ::close(fd);
        return;
    }
    file_ = ::fdopen(fd, "rb");
    if (!file_) ::close(fd);
}

DosTextReader::~DosTextReader() {
    if (file_) std::fclose(file_);
}

int DosTextReader::next_char() {
    if (ended_) return EOF;
    for (;;) {
        int c = std::getc(file_);
        if (c != EOF && ++consumed_ > limit_) {
            too_long_ = true;
            c = EOF;
        }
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
    if (!file_ || too_long_) return false;
    while (line.size() < kLineLimit) {
        int c = next_char();
        if (c == EOF) break;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    if (too_long_) line.clear();
    return !line.empty();
}

}  // namespace zeb
