#include <array>

#include "converter/areas/area_sections.hpp"
#include "converter/records/units.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"

namespace zeb {

std::uint8_t opposite_code(std::uint8_t code) {
    static constexpr std::uint8_t kTopBits[] = {0, 2, 1, 0};
    const int h = code / 64;
    const int n = code % 64;
    int t = (n + 18) % 36;
    if (t == 0) t = 36;
    return static_cast<std::uint8_t>(t + 64 * kTopBits[h]);
}

void translate_atis(Conversion& c) {
    using A = AtisRecord;
    std::array<std::uint8_t, BglAtis::kFixedSize> head;  // the opcode, then the record
    head[0] = BglAtis::kOpcode;
    const std::span<std::uint8_t> record(head.data() + 1, A::kSize);
    c.package.read(record);
    // The four codes; the second and third are filled in from the first, the
    // fourth from the second as filled in.
    const std::span<std::uint8_t> code = A::kCodes.in(record);
    if (code[1] == 0) code[1] = opposite_code(code[0]);
    if (code[2] == 0) code[2] = opposite_code(code[0]);
    if (code[3] == 0) code[3] = opposite_code(code[1]);

    const std::uint16_t length = A::kLength.load(record.data());
    if (length < A::kMinimumLength)
        throw DamagedPackage(format("its length %u is below %u", length, A::kMinimumLength));

    c.out.open_band_staging(latitude_key(beacon_latitude(A::kLatitude.load(record.data()))));
    c.out.stage(head);
    // The text ends at its first NUL; the bytes after it are read and
    // dropped, and a text without one ends at its last byte and gets its NUL.
    // An empty text (L = 16) is not read: an empty vector has no storage, and
    // the reader and c_string would hand memcpy and memchr a null pointer.
    Bytes text(length - A::kMinimumLength);
    if (!text.empty()) {
        c.package.read(text);
        c.out.stage(std::span<const std::uint8_t>(text.data(), c_string(text).size()));
    }
    c.out.stage_byte(kEndByte);
}

void run_atis_section(Conversion& c) {
    c.reading(section_info(Section::atis).name, 0, "count");
    const std::int16_t count = c.package.read_i16();
    c.console.print("%d ATIS entries\n", count);
    if (count > 0) {
        const std::uint32_t start = c.out.output->position();
        c.zeb4.set_u32(BglHeader::kAtisSection, start);
        c.out.scratch_count = wrap32(-static_cast<std::int64_t>(start));
        for (int i = 0; i < count; ++i) {
            c.reading(section_info(Section::atis).name, i + 1);
            translate_atis(c);
        }
    }
    c.out.write_band_index(0);
    // The section's closing bytes: one staged behind the records, the rest
    // written after them.
    c.out.stage_byte(kEndByte);
    c.out.flush_staging();
    c.out.output->write_zeros(SectionClosing::kAtis - 1);
}

}  // namespace zeb
