#include "tools/bgldump/sections.hpp"

#include "converter/records/bgl_header.hpp"
#include "platform/text.hpp"

namespace zeb::bgl {

bool begin_section(Context& c, const BglHeaderField& field, std::uint32_t start) {
    const std::string name = field.name;
    const std::size_t header_offset = field.offset;
    c.out.begin_section(name, start);
    c.out.line("");
    c.out.line([&](LineText& line) { line << name << " at " << start << " (header offset " << header_offset << ')'; });
    // Sections lie behind the header.
    const bool in_header = start < kFirstSectionStart;
    if (in_header || start >= c.image.size()) {
        c.out.note(in_header ? "not a position in the file" : "beyond the end of the file");
        // Once the file is known to end early, a start beyond its end is a consequence of that and
        // gets only the note. A start inside the header is wrong at any file length, so it is
        // still reported.
        if (!c.ended_early || in_header)
            c.out.problem(static_cast<std::uint32_t>(header_offset),
                          format("header offset %zu holds %u, which is not a position in the file (%u to %u) for "
                                 "the %s",
                                 header_offset, start, kFirstSectionStart, c.image.size() - 1, name.c_str()));
        return false;
    }
    return true;
}

bool begin_first_section(Context& c, const BglHeaderField& field, std::uint32_t start) {
    const bool placed = begin_section(c, field, start);
    const std::string name = field.name;
    const std::size_t header_offset = field.offset;
    // A start below kFirstSectionStart was already reported by begin_section. One above it that
    // lies in the file is reported here, yet the section is still walked from there.
    if (start != kFirstSectionStart && start >= kFirstSectionStart)
        c.out.problem(static_cast<std::uint32_t>(header_offset),
                      format("header offset %zu holds %u, but the %s follows the header at %u", header_offset, start,
                             name.c_str(), kFirstSectionStart));
    return placed;
}

void check_section_end(Context& c, const std::string& name, std::optional<std::uint32_t> end, std::uint32_t next,
                       const std::string& next_name) {
    // Without an end there is nothing to compare.
    if (!end || *end == next) return;
    if (next == c.image.size())
        c.out.problem(*end, format("the %s ends at %u, but the file goes on for %u bytes after it", name.c_str(), *end,
                                   next - *end));
    else
        c.out.problem(
            *end, format("the %s ends at %u, but the %s starts at %u", name.c_str(), *end, next_name.c_str(), next));
}

}  // namespace zeb::bgl
