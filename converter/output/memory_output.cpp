#include "converter/output/memory_output.hpp"

#include <algorithm>

namespace zeb {

void MemorySink::write(std::span<const std::uint8_t> data) {
    const std::size_t end = static_cast<std::size_t>(position_) + data.size();
    if (bytes_->size() < end) bytes_->resize(end, 0);
    std::copy(data.begin(), data.end(), bytes_->begin() + position_);
    position_ = static_cast<std::uint32_t>(end);
}

}  // namespace zeb
