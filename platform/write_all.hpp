// Writing bytes to a descriptor until all of them are written.
#pragma once

#include <functional>
#include <string_view>

namespace zeb {

// Writes every byte of `bytes` to fd, writing on after a signal interrupts
// a write unless `stop` (when given) says to stop then. 0 once all are
// written, else the errno of the write that failed: ENOSPC for a write that
// took nothing, EINTR for one stopped.
int write_all(int fd, std::string_view bytes, const std::function<bool()>& stop = {});

}  // namespace zeb
