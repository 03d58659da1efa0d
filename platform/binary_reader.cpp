#include "platform/binary_reader.hpp"

#include <algorithm>
#include <cstring>

namespace zeb {

void BinaryReader::read(std::span<std::uint8_t> out) {
    if (out.empty()) return;
    if (in_memory_) {
        std::size_t take = std::min(out.size(), memory_.size());
        if (take > 0) std::memcpy(out.data(), memory_.data(), take);
        memory_ = memory_.subspan(take);
        if (take < out.size()) throw ShortRead();
        return;
    }
    if (file_.read(out) < out.size()) throw ShortRead();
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
