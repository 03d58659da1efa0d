#include "platform/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <climits>
#include <unistd.h>

#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kListingBufferSize = 256 * 1024;

std::string error_text(int err) { return std::strerror(err); }

// What a name and its case variants share, for a quick first test.
std::uint32_t name_key(std::string_view name) {
    if (name.empty()) return 0;
    const auto letter = [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(fold_ascii_case(c))); };
    return static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), 0xFFFF)) << 16 | letter(name.front()) << 8 |
           letter(name.back());
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

PathParts split_path(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

PathParts split_folder(const std::string& path) {
    std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& leaf) {
    std::string exact = folder + leaf;
    if (file_exists(exact)) return exact;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (equal_ignoring_case(name, leaf) && !is_directory(folder + name)) matches.push_back(name);
    }
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return folder + matches.front();
}

std::string existing_or_given(const std::string& path) {
    PathParts parts = split_path(path);
    if (auto found = find_ignoring_case(parts.folder, parts.leaf)) return *found;
    return path;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "no ordinary file";
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// ---- Folder

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

void Folder::open(const std::string& path) {
    path_ = path;
    if (!path_.empty() && path_.back() != '/' && path_.back() != '\\') path_ += '/';
    const std::string opened = path.empty() ? "." : path;
    int fd;
    do {
        fd = ::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(opened, "cannot be opened as a folder: " + error_text(errno));
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

struct stat Folder::status() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw FileError(path_, "cannot be examined: " + error_text(errno));
    return st;
}

const std::vector<std::string>& Folder::names() const {
    std::call_once(listed_, [this] {
        const std::string shown = path_.empty() ? "." : path_;
        const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0) throw FileError(shown, "cannot be read: " + error_text(errno));
        // Read straight from the kernel in large pieces, every failure
        // checked: a listing cut short would hide a case variant.
        std::vector<char> buffer(kListingBufferSize);
        for (;;) {
            const ssize_t n = ::getdents64(listing, buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(listing);
                throw FileError(shown, "cannot be read: " + error_text(err));
            }
            for (ssize_t at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
                names_.emplace_back(entry->d_name);
                name_keys_.push_back(name_key(names_.back()));
                at += entry->d_reclen;
            }
        }
        ::close(listing);
    });
    return names_;
}

std::vector<FolderEntry> Folder::matching(const std::string& leaf) const {
    std::vector<FolderEntry> found;
    bool leaf_seen = false;
    const std::vector<std::string>& all = names();
    const std::uint32_t key = name_key(leaf);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& name = all[i];
        if (name_keys_[i] != key || !equal_ignoring_case(name, leaf)) continue;
        leaf_seen = leaf_seen || name == leaf;
        FolderEntry e{name, {}};
        if (::fstatat(fd_, e.name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW) == 0) found.push_back(std::move(e));
    }
    if (!leaf_seen) {
        FolderEntry e{leaf, {}};
        if (::fstatat(fd_, e.name.c_str(), &e.status, AT_SYMLINK_NOFOLLOW) == 0) found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return found;
}

std::optional<std::string> Folder::find_ignoring_case(const std::string& leaf) const {
    const auto kind = [&](const std::string& name) {
        struct stat st;
        return ::fstatat(fd_, name.c_str(), &st, 0) != 0 ? -1 : S_ISDIR(st.st_mode) ? 1 : 0;
    };
    if (kind(leaf) == 0) return path_ + leaf;
    for (const FolderEntry& e : matching(leaf))
        if (kind(e.name) != 1) return path_ + e.name;
    return std::nullopt;
}

bool Folder::try_lock() {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return locked_ = true;
    if (errno == EWOULDBLOCK) return false;
    // A file system without advisory locks (some network and shared
    // folders): the run goes ahead unlocked rather than not at all.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return true;
    throw FileError(path_.empty() ? "." : path_, "cannot be locked: " + error_text(errno));
}

void Folder::lock_waiting() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) throw FileError(path_.empty() ? "." : path_, "cannot be locked: " + error_text(errno));
    }
    locked_ = true;
}

int Folder::create_unique(std::string& name, const std::string& shown_as, const std::string& prefix) const {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            throw FileError(shown_as, "cannot be created: no random name: " + error_text(errno));
        std::string candidate = prefix;
        for (unsigned char r : random) candidate += kLetters[r % (sizeof kLetters - 1)];
        candidate += ".tmp";
        const int fd = ::openat(fd_, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR) throw FileError(shown_as, "cannot be created: " + error_text(errno));
    }
    throw FileError(shown_as, "cannot be created: no free temporary name");
}

int Folder::create_unnamed(const std::string& shown_as, const std::string& prefix) const {
    const int fd = ::openat(fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw FileError(shown_as, "cannot be created: " + error_text(errno));
    // A file system without unnamed files: a unique name, gone at once.
    std::string name;
    const int named = create_unique(name, shown_as, prefix);
    ::unlinkat(fd_, name.c_str(), 0);
    return named;
}

namespace {

// Files are opened without waiting (O_NONBLOCK); a file that then has
// nothing to read yet is waited for this long at most.
constexpr int kLongestReadWaitMilliseconds = 2000;
constexpr const char* kGivesNothing = "it gives nothing to read (waited 2 seconds)";

bool readable_soon(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, kLongestReadWaitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

int open_ordinary_file(const std::string& path, ReadFailure* failure) {
    const auto fail = [&](const char* step, std::string reason) {
        if (failure) *failure = ReadFailure{step, std::move(reason)};
        return -1;
    };
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail("open", error_text(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("open", error_text(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("open", S_ISDIR(st.st_mode) ? error_text(EISDIR) : "not an ordinary file");
    }
    return fd;
}

std::optional<std::string> read_descriptor(int fd, ReadFailure& failure, std::uint64_t max_size) {
    const auto too_long = [&] {
        failure = ReadFailure{"read", format("it is longer than the %llu MiB that are read of it",
                                             static_cast<unsigned long long>(max_size >> 20))};
        return std::nullopt;
    };
    std::string content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<std::uint64_t>(st.st_size) > max_size) return too_long();
        content.reserve(static_cast<std::size_t>(st.st_size));
    }
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) {
            // Standard input that is a pipe or terminal without data yet
            // waits for it; a file that calls itself ordinary but has
            // nothing to give (/proc/kmsg) is given up after a while.
            const bool ordinary = S_ISREG(st.st_mode);
            if (ordinary && !readable_soon(fd)) {
                failure = ReadFailure{"read", kGivesNothing};
                return std::nullopt;
            }
            if (!ordinary) {
                struct pollfd p = {fd, POLLIN, 0};
                ::poll(&p, 1, -1);
            }
            continue;
        }
        if (got < 0) {
            failure = ReadFailure{"read", error_text(errno)};
            return std::nullopt;
        }
        if (got == 0) break;
        if (content.size() + static_cast<std::uint64_t>(got) > max_size) return too_long();
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

std::optional<std::string> read_ordinary_file(const std::string& path, ReadFailure& failure, std::uint64_t max_size) {
    const int fd = open_ordinary_file(path, &failure);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content = read_descriptor(fd, failure, max_size);
    ::close(fd);
    return content;
}

// ---- FileReader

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

// ---- FileWriter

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
