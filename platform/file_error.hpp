// The error every file operation throws: it names the file and says what
// went wrong with it.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace zeb
