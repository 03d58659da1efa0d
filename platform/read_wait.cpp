#include "platform/read_wait.hpp"

#include <cerrno>
#include <poll.h>

namespace zeb {

namespace {

constexpr int kLongestReadWaitMilliseconds = 2000;

}  // namespace

bool readable_soon(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, kLongestReadWaitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace zeb
