#include "platform/file_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zeb {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::string error_text(int err) { return std::strerror(err); }

}  // namespace

FileWriter::~FileWriter() { abandon(); }

void FileWriter::open(const std::string& path, Mode mode) {
    abandon();
    path_ = path;
    int flags = O_WRONLY | O_CLOEXEC | (mode == Mode::create ? (O_CREAT | O_TRUNC) : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(path, "cannot be opened for writing: " + error_text(errno));
    fd_ = fd;
    position_ = file_position_ = 0;
    if (mode == Mode::update) {
        off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end < 0) throw FileError(path, "cannot be positioned: " + error_text(errno));
        position_ = file_position_ = static_cast<std::uint64_t>(end);
    }
    buffer_.clear();
    buffer_.reserve(kBufferSize);
}

void FileWriter::adopt(int fd, std::string path) {
    abandon();
    // What may fail comes before the descriptor is taken.
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    path_ = std::move(path);
    fd_ = fd;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    position_ = file_position_ = at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

void FileWriter::write_through(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd_, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw FileError(path_, "cannot be written: " + error_text(errno));
        }
        if (put == 0) throw FileError(path_, "cannot be written: no space left");
        data += put;
        size -= static_cast<std::size_t>(put);
        file_position_ += static_cast<std::uint64_t>(put);
    }
}

void FileWriter::flush() {
    if (buffer_.empty()) return;
    write_through(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void FileWriter::write(std::span<const std::uint8_t> bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() >= kBufferSize) {
            write_through(bytes.data(), bytes.size());
            position_ += bytes.size();
            return;
        }
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    position_ += bytes.size();
}

void FileWriter::write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) {
    if (bytes.empty() || count == 0) return;
    if (bytes.size() * count <= kBufferSize) {
        for (std::uint64_t i = 0; i < count; ++i) write(bytes);
        return;
    }
    flush();
    const std::size_t batch = static_cast<std::size_t>(std::min<std::uint64_t>(count, IOV_MAX));
    std::vector<iovec> iov(batch, iovec{const_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    while (count > 0) {
        const int n = static_cast<int>(std::min<std::uint64_t>(count, batch));
        ssize_t put = ::writev(fd_, iov.data(), n);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw FileError(path_, "cannot be written: " + error_text(errno));
        }
        if (put == 0) throw FileError(path_, "cannot be written: no space left");
        const auto done = static_cast<std::uint64_t>(put);
        file_position_ += done;
        position_ += done;
        std::uint64_t whole = done / bytes.size();
        const std::size_t part = static_cast<std::size_t>(done % bytes.size());
        if (part > 0) {
            // A partial write ended inside one copy: finish that copy.
            write_through(bytes.data() + part, bytes.size() - part);
            position_ += bytes.size() - part;
            ++whole;
        }
        count -= whole;
    }
}

void FileWriter::write_byte(std::uint8_t byte) {
    if (buffer_.size() >= kBufferSize) flush();
    buffer_.push_back(byte);
    ++position_;
}

void FileWriter::seek(std::uint64_t position) {
    flush();
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        throw FileError(path_, "cannot be positioned: " + error_text(errno));
    position_ = file_position_ = position;
}

void FileWriter::truncate(std::uint64_t size) {
    flush();
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw FileError(path_, "cannot be cut back: " + error_text(errno));
}

void FileWriter::close() {
    if (fd_ < 0) return;
    flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw FileError(path_, "cannot be written: " + error_text(errno));
}

int FileWriter::release() {
    flush();
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileWriter::abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

}  // namespace zeb
