#include "tools/bgldump/file_source.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text.hpp"

namespace zeb::bgl {

FileSource::FileSource(int fd) : fd_(fd) {
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw ReadError(std::strerror(error));
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource() { ::close(fd_); }

void FileSource::read(std::uint64_t position, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ReadError(std::strerror(errno));
        if (got == 0)
            throw ReadError(format("it ended at %llu bytes while being read, %llu bytes short of its size",
                                   static_cast<unsigned long long>(position + done),
                                   static_cast<unsigned long long>(size_ - position - done)));
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace zeb::bgl
