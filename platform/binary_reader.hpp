// Strictly sequential reading of a binary file or of bytes in memory. A read
// that cannot be satisfied in full throws ShortRead: nothing ever works on a
// record that the input ended inside.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/bytes.hpp"
#include "platform/files.hpp"
#include "platform/refusal.hpp"

namespace zeb {

class ShortRead : public Refusal {
public:
    ShortRead() : Refusal("the file ends inside it") {}
};

class BinaryReader {
public:
    // Reads the open file; the reader owns it from now on.
    explicit BinaryReader(FileReader file) : file_(std::move(file)) {}
    // Reads bytes that the caller keeps alive.
    explicit BinaryReader(std::span<const std::uint8_t> memory) : memory_(memory), in_memory_(true) {}

    void read(std::span<std::uint8_t> out);
    std::int16_t read_i16();
    std::uint16_t read_u16();
    // Reads and drops n bytes.
    void skip(std::uint64_t n);

    // The bytes read so far.
    std::uint64_t position() const { return position_; }

    // Of bytes in memory: how many are left, and the next n of them in place.
    std::size_t left() const { return in_memory_ ? memory_.size() - static_cast<std::size_t>(position_) : 0; }
    std::span<const std::uint8_t> take(std::size_t n);

private:
    FileReader file_;
    std::span<const std::uint8_t> memory_;
    bool in_memory_ = false;
    std::uint64_t position_ = 0;
};

}  // namespace zeb
