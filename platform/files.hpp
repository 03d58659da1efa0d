// The file layer: DOS-style name lookup that ignores case, and buffered
// readers and writers whose every operation is checked. A failure throws
// FileError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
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
// The folder that holds the file on this system and the file's name in it:
// only "/" separates ("a\b.zeb" is a name of the current folder).
PathParts split_folder(const std::string& path);

// The name of an existing entry of the folder (not a directory) that matches
// leaf without regard to case: the exact name when it exists, otherwise the
// first match in name order. Returns the full path.
std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& leaf);

// The path of an existing file that the path names without regard to the
// case of its last component, or the path itself when there is none.
std::string existing_or_given(const std::string& path);

bool file_exists(const std::string& path);

// What a folder entry of that mode is, for messages: "a folder", "a pipe",
// "a device", "a socket", "a link", or "no ordinary file".
const char* kind_of(mode_t mode);

// One entry of a folder, as lstat sees it (a link is the link itself).
struct FolderEntry {
    std::string name;
    struct stat status;
};

// A folder held open: every name is looked up relative to it, so that the
// folder cannot be swapped for another (through a link, say) while it is in
// use. Files are created in it exclusively, never through a link and never
// over an existing file.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // path is a folder with or without its trailing separator; empty is the
    // current folder. Throws FileError.
    void open(const std::string& path);
    int fd() const { return fd_; }
    // The path as given, with a trailing separator unless empty.
    const std::string& path() const { return path_; }

    // Its own status (stat).
    struct stat status() const;
    // The entries whose names equal leaf without regard to case, in name
    // order. The folder's names are read once, at the first call, and every
    // later call (from any thread) answers from them, each entry's status
    // taken anew: a name that has gone since is left out, and leaf itself
    // is looked at even where that reading did not hold it. Names that
    // another program gives a case variant of leaf during the run are not
    // seen.
    std::vector<FolderEntry> matching(const std::string& leaf) const;
    // As find_ignoring_case, from the same reading of the names as matching.
    std::optional<std::string> find_ignoring_case(const std::string& leaf) const;
    // That reading of the names, "." and ".." included: some may have gone
    // since. Throws FileError when the folder cannot be read.
    const std::vector<std::string>& names() const;

    // Takes the folder's advisory lock, held until the folder is closed;
    // when another process holds it, calls waiting() once and waits. On a
    // file system without advisory locks it takes none.
    template <typename Waiting>
    void lock(Waiting waiting) {
        if (!try_lock()) {
            waiting();
            lock_waiting();
        }
    }

    // True once lock() holds the folder's lock (false where the file
    // system has none).
    bool locked() const { return locked_; }

    // A new empty file under a unique short name of the folder (prefix, six
    // random letters, ".tmp"), opened for reading and writing, created with
    // O_CREAT|O_EXCL|O_NOFOLLOW (so never through a link, nor over a user's
    // file). Sets name; returns the descriptor. Throws FileError naming
    // shown_as.
    int create_unique(std::string& name, const std::string& shown_as, const std::string& prefix = "$zeb") const;
    // A file of the folder without a name, for private scratch data; it
    // goes when its descriptor is closed (where the file system has no
    // unnamed files, it has a name of that prefix for a moment). Throws
    // FileError naming shown_as.
    int create_unnamed(const std::string& shown_as, const std::string& prefix = "$zeb") const;

private:
    bool try_lock();
    void lock_waiting();

    int fd_ = -1;
    bool locked_ = false;
    std::string path_;
    mutable std::once_flag listed_;
    mutable std::vector<std::string> names_;
    // For each name its length and its first and last letters without
    // regard to case: a folder of thousands is scanned through these.
    mutable std::vector<std::uint32_t> name_keys_;
};

// Why a file could not be read: the step that failed ("open" or "read") and
// the reason ("No such file or directory", "Is a directory", "not an
// ordinary file", ...).
struct ReadFailure {
    const char* step = "open";
    std::string reason;
};

// Every program opens its input files here: only an ordinary file is opened
// (a directory, a pipe, a device or a socket is refused), and without
// waiting, so that a pipe without a writer cannot hold the program. The
// descriptor, or -1 with the reason in failure when one is given.
int open_ordinary_file(const std::string& path, ReadFailure* failure = nullptr);

// The whole content of an ordinary file, or nothing with the reason; a file
// that yields more than max_size bytes (by its size, or by what reading it
// gives, as a file of /proc may) is refused ("read", "longer than ...").
std::optional<std::string> read_ordinary_file(const std::string& path, ReadFailure& failure,
                                              std::uint64_t max_size = UINT64_MAX);
// The same from a descriptor that is open already (standard input: a file
// or a pipe), which it leaves open.
std::optional<std::string> read_descriptor(int fd, ReadFailure& failure, std::uint64_t max_size = UINT64_MAX);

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
