// The file layer: DOS-style name lookup that ignores case, and buffered
// readers and writers whose every operation is checked. A failure throws
// FileError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeb {

// what() is "PATH: REASON"; the reason ("cannot be written: No space left
// on device") stands on its own too, for naming the file otherwise.
class FileError : public std::runtime_error {
public:
    FileError(std::string path, std::string reason)
        : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

struct PathParts {
    std::string folder;  // with its trailing separator, or empty
    std::string leaf;
};

// "/" and "\" both separate components.
PathParts split_path(const std::string& path);

// The name of an existing entry of the folder (not a directory) that matches
// leaf without regard to case: the exact name when it exists, otherwise the
// first match in name order. Returns the full path.
std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& leaf);

// The path of an existing file that the path names without regard to the
// case of its last component, or the path itself when there is none.
std::string existing_or_given(const std::string& path);

bool file_exists(const std::string& path);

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
    // directory, a pipe, a device).
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    std::size_t read(std::span<std::uint8_t> out);
    void close();
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0, end_ = 0;
};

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
