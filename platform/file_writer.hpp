// Buffered writing, every write, seek, flush and close checked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_error.hpp"

namespace zeb {

// Buffered writing with a position of its own; every write, seek, flush and
// close is checked.
class FileWriter {
public:
    enum class Mode { create, update };

    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // create: a new empty file (an existing one is emptied); update: an
    // existing file, positioned at its end. Throws FileError.
    void open(const std::string& path, Mode mode);
    // Writes to an open descriptor, which it then owns, from its current
    // position; path names it in messages. Should it fail (no memory for
    // its buffer) the descriptor stays the caller's.
    void adopt(int fd, std::string path);
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    void write(std::span<const std::uint8_t> bytes);
    void write_byte(std::uint8_t byte);
    // The same bytes count times over; large runs go to the file in a few
    // gathered writes of the one buffer.
    void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count);
    void seek(std::uint64_t position);
    std::uint64_t position() const { return position_; }
    void flush();
    void truncate(std::uint64_t size);
    void close();
    // Closes without flushing or reporting; for abandoning a file.
    void abandon() noexcept;
    // Flushes and hands the descriptor over to the caller, who closes it.
    int release();
    // Drops the buffered bytes unwritten and keeps the file open.
    void drop_buffered() noexcept { buffer_.clear(); position_ = file_position_; }
    const std::string& path() const { return path_; }

private:
    void write_through(const std::uint8_t* data, std::size_t size);

    int fd_ = -1;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t position_ = 0;      // logical position of the next byte
    std::uint64_t file_position_ = 0; // where the descriptor stands
};

}  // namespace zeb
