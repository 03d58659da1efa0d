// A BGL file read where the walk asks, a window at a time, so that bgldump
// holds only that window of even the largest file.
#pragma once

#include <string>

#include "tools/bgldump/bgl_image.hpp"

namespace zeb::bgl {

class FileSource final : public ByteSource {
public:
    // Takes an open descriptor of an ordinary file, and closes it.
    explicit FileSource(int fd);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t position, std::span<std::uint8_t> out) override;

private:
    int fd_;
    std::uint64_t size_ = 0;
};

}  // namespace zeb::bgl
