#include "platform/whole_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/read_wait.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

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

}  // namespace zeb
