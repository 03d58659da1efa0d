#include "platform/dos_text_reader.hpp"

namespace zeb {

namespace {
constexpr int kCtrlZ = 26;
}

DosTextReader::DosTextReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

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
