#include "platform/file_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "platform/read_wait.hpp"
#include "platform/whole_file.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

}  // namespace

FileReader::~FileReader() { close(); }

FileReader::FileReader(FileReader&& other) noexcept { *this = std::move(other); }

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        failure_ = std::move(other.failure_);
        buffer_ = std::move(other.buffer_);
        begin_ = other.begin_;
        end_ = other.end_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileReader::open(const std::string& path) {
    close();
    path_ = path;
    ReadFailure failure;
    fd_ = open_ordinary_file(path, &failure);
    failure_ = fd_ < 0 ? failure.reason : std::string();
    if (fd_ < 0) return false;
    buffer_.resize(64 * 1024);
    begin_ = end_ = 0;
    return true;
}

std::size_t FileReader::read_through(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (begin_ == end_) {
            ssize_t got;
            do {
                got = ::read(fd_, buffer_.data(), buffer_.size());
            } while ((got < 0 && errno == EINTR) || (got < 0 && errno == EAGAIN && readable_soon(fd_)));
            if (got < 0 && errno == EAGAIN) throw FileError(path_, std::string("cannot be read: ") + kGivesNothing);
            if (got < 0) throw FileError(path_, "cannot be read: " + error_text(errno));
            if (got == 0) break;
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        std::size_t take = std::min(out.size() - done, end_ - begin_);
        std::memcpy(out.data() + done, buffer_.data() + begin_, take);
        begin_ += take;
        done += take;
    }
    return done;
}

void FileReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace zeb
