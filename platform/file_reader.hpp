// Buffered reading of an input file, every read checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/file_error.hpp"

namespace zeb {

// Buffered reading; read() returns fewer bytes than asked only at the end.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False when the file cannot be opened or is no ordinary file (a
    // directory, a pipe, a device); failure() then says why.
    bool open(const std::string& path);
    const std::string& failure() const { return failure_; }
    bool is_open() const { return fd_ >= 0; }
    std::size_t read(std::span<std::uint8_t> out) {
        // Most reads are of a few bytes that the buffer holds already.
        if (out.size() <= end_ - begin_ && !out.empty()) {
            std::memcpy(out.data(), buffer_.data() + begin_, out.size());
            begin_ += out.size();
            return out.size();
        }
        return read_through(out);
    }
    void close();
    const std::string& path() const { return path_; }

private:
    std::size_t read_through(std::span<std::uint8_t> out);
    int fd_ = -1;
    std::string path_;
    std::string failure_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0, end_ = 0;
};

}  // namespace zeb
