#include "converter/output/bgl_header.hpp"

#include "platform/bytes.hpp"

namespace zeb {

void BglHeader::set_u16(std::size_t offset, std::uint16_t value) { store_u16le(bytes_.data() + offset, value); }

void BglHeader::set_u32(std::size_t offset, std::uint32_t value) { store_u32le(bytes_.data() + offset, value); }

std::uint32_t BglHeader::u32(std::size_t offset) const { return load_u32le(bytes_.data() + offset); }

void write_header(OutputSink& output, const BglHeader& header) {
    output.seek(0);
    output.write(header.bytes());
}

}  // namespace zeb
