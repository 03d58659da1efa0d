#include "converter/output/output_sink.hpp"

#include <algorithm>
#include <array>

namespace zeb {

void OutputSink::write_zeros(std::size_t count) {
    static constexpr std::array<std::uint8_t, 256> zeros{};
    while (count > 0) {
        std::size_t take = std::min(count, zeros.size());
        write(std::span<const std::uint8_t>(zeros.data(), take));
        count -= take;
    }
}

void OutputSink::write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) write(bytes);
}

}  // namespace zeb
