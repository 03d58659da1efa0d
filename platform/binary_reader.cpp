#include "platform/binary_reader.hpp"

#include <algorithm>
#include <cstring>

namespace zeb {

void BinaryReader::read(std::span<std::uint8_t> out) {
    if (out.empty()) return;
    if (in_memory_) {
        const std::size_t n = std::min(out.size(), left());
        if (n > 0) std::memcpy(out.data(), memory_.data() + position_, n);
        position_ += n;
        if (n < out.size()) throw ShortRead();
        return;
    }
    const std::size_t n = file_.read(out);
    position_ += n;
    if (n < out.size()) throw ShortRead();
}

std::span<const std::uint8_t> BinaryReader::take(std::size_t n) {
    if (left() < n) throw ShortRead();
    const auto out = memory_.subspan(static_cast<std::size_t>(position_), n);
    position_ += n;
    return out;
}

std::int16_t BinaryReader::read_i16() { return static_cast<std::int16_t>(read_u16()); }

std::uint16_t BinaryReader::read_u16() {
    std::uint8_t b[2];
    read(b);
    return load_u16le(b);
}

void BinaryReader::skip(std::uint64_t n) {
    std::uint8_t buf[4096];
    while (n > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof buf));
        read(std::span<std::uint8_t>(buf, take));
        n -= take;
    }
}

}  // namespace zeb
