// Opening input files, and reading a file or a descriptor whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zeb {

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

}  // namespace zeb
