#include "platform/write_all.hpp"

#include <cerrno>
#include <unistd.h>

namespace zeb {

int write_all(int fd, std::string_view bytes, const std::function<bool()>& stop) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR && !(stop && stop())) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

}  // namespace zeb
