#include "tools/zebimport/source_lines.hpp"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>
#include <zlib.h>

#include "platform/files.hpp"

namespace zeb::import {

namespace {

constexpr std::size_t kBlock = 1 << 20;
// A line longer than this is cut into pieces of this length: no format read
// here has lines of more than a few hundred bytes.
constexpr std::size_t kLongestLine = 1 << 16;

gzFile as_gz(void* file) { return static_cast<gzFile>(file); }

}  // namespace

SourceLines::SourceLines(std::string path) : path_(std::move(path)), buffer_(kBlock + kLongestLine) {
    ReadFailure failure;
    // "-" is standard input, a file or a pipe alike; zlib closes what it is
    // given, so it gets a copy of the descriptor.
    const int fd = path_ == "-" ? ::dup(0) : open_ordinary_file(path_, &failure);
    if (fd < 0 && path_ == "-") throw SourceError("cannot open standard input: " + std::string(std::strerror(errno)));
    if (fd < 0) throw SourceError("cannot " + std::string(failure.step) + " " + path_ + ": " + failure.reason);
    gzFile gz = gzdopen(fd, "rb");
    if (!gz) {
        // zlib fails here only for memory, which every tool tells alike.
        ::close(fd);
        throw std::bad_alloc();
    }
    gzbuffer(gz, 256 * 1024);
    file_ = gz;
}

SourceLines::~SourceLines() {
    if (file_) gzclose_r(as_gz(file_));
}

bool SourceLines::fill() {
    if (at_end_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t room = buffer_.size() - end_;
    const int got = gzread(as_gz(file_), buffer_.data() + end_, static_cast<unsigned>(room));
    if (got < 0) {
        int code = 0;
        const char* message = gzerror(as_gz(file_), &code);
        if (code == Z_MEM_ERROR) throw std::bad_alloc();
        throw SourceError("cannot read " + path_ + ": " +
                          (code == Z_ERRNO ? std::string(std::strerror(errno)) : std::string(message)));
    }
    if (got == 0) {
        // A gzip stream that stops short reads as its end; zlib says so.
        int code = 0;
        const char* message = gzerror(as_gz(file_), &code);
        if (code != Z_OK && code != Z_BUF_ERROR)
            throw SourceError("cannot read " + path_ + ": " + std::string(message));
        if (code == Z_BUF_ERROR)
            throw SourceError("cannot read " + path_ + ": the compressed data ends too early");
        at_end_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

std::optional<std::string_view> SourceLines::next() {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        std::size_t length = 0;
        bool cut = false;
        if (newline) {
            length = static_cast<std::size_t>(newline - start);
            begin_ += length + 1;
        } else if (end_ - begin_ >= kLongestLine || (!fill() && at_end_)) {
            if (begin_ == end_) {
                goes_on_ = false;
                return std::nullopt;
            }
            length = std::min(end_ - begin_, kLongestLine);
            start = buffer_.data() + begin_;
            begin_ += length;
            cut = length == kLongestLine;
        } else {
            continue;
        }
        if (!goes_on_) ++line_number_;
        goes_on_ = cut;
        if (length > 0 && start[length - 1] == '\r') --length;
        return std::string_view(start, length);
    }
}

}  // namespace zeb::import
