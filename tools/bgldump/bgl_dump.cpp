#include "tools/bgldump/bgl_dump.hpp"

#include "converter/output/bgl_header.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

enum class Field { number, metre_latitude, longitude, position, channel };

struct HeaderField {
    std::size_t offset;
    const char* name;
    Field kind;
};

// The header fields that every file has, then those of each file; every
// other header byte is 0.
const HeaderField kCommonFields[] = {
    {BglHeader::kFileNumber, "file number", Field::number},
    {BglHeader::kAreaBounds, "north bound", Field::metre_latitude},
    {BglHeader::kAreaBounds + 4, "south bound", Field::metre_latitude},
    {BglHeader::kAreaBounds + 8, "east bound", Field::longitude},
    {BglHeader::kAreaBounds + 12, "west bound", Field::longitude},
};
const HeaderField kZeb1Fields[] = {
    {BglHeader::kObjectSection, "object section", Field::position},
    {BglHeader::kAirportSection, "airport section", Field::position},
};
const HeaderField kZeb3Fields[] = {
    {BglHeader::kVorSection, "VOR section", Field::position},
    {BglHeader::kLowChannel, "low channel", Field::channel},
    {BglHeader::kHighChannel, "high channel", Field::channel},
    {BglHeader::kNdbSection, "NDB section", Field::position},
    {BglHeader::kPointSection, "point-record section", Field::position},
};
const HeaderField kZeb4Fields[] = {
    {BglHeader::kGeoAreaSection, "geo-area section", Field::position},
    {BglHeader::kAtisSection, "ATIS section", Field::position},
};

std::size_t field_size(Field kind) { return kind == Field::number || kind == Field::channel ? 2 : 4; }

std::string field_value(const Image& image, const HeaderField& f) {
    switch (f.kind) {
        case Field::number:
            return format("%u", image.u16(static_cast<std::uint32_t>(f.offset)));
        case Field::metre_latitude: {
            const std::int32_t v = image.i32(static_cast<std::uint32_t>(f.offset));
            return format("%d (%s)", v, metre_degrees(v).c_str());
        }
        case Field::longitude: {
            const std::int32_t v = image.i32(static_cast<std::uint32_t>(f.offset));
            return format("%d (%s)", v, longitude32_degrees(v).c_str());
        }
        case Field::position:
            return format("%u", image.u32(static_cast<std::uint32_t>(f.offset)));
        case Field::channel: {
            const std::int16_t v = image.i16(static_cast<std::uint32_t>(f.offset));
            return format("%d (%s)", v, channel_megahertz(v).c_str());
        }
    }
    return {};
}

const char* file_title(int file) {
    switch (file) {
        case 1:
            return "airports and scenery objects";
        case 3:
            return "VORs, NDBs and point records";
        case 4:
            return "geo areas and ATIS";
    }
    return "not a file the converter writes";
}

void list_header(Context& c, int file, std::span<const HeaderField> own) {
    c.out.line(format("header, file %d (%s)", file, file_title(file)));
    std::vector<bool> used(BglHeader::kSize, false);
    auto list = [&](const HeaderField& f) {
        c.out.line([&] { return format("%10zu  %-22s %s", f.offset, f.name, field_value(c.image, f).c_str()); });
        for (std::size_t i = 0; i < field_size(f.kind); ++i) used[f.offset + i] = true;
    };
    for (const HeaderField& f : kCommonFields) list(f);
    for (const HeaderField& f : own) list(f);
    // Runs of bytes that should be 0 but are not, one problem each.
    for (std::size_t i = 0; i < BglHeader::kSize; ++i) {
        if (used[i] || c.image.u8(static_cast<std::uint32_t>(i)) == 0) continue;
        std::size_t j = i;
        while (j + 1 < BglHeader::kSize && !used[j + 1] && c.image.u8(static_cast<std::uint32_t>(j + 1)) != 0) ++j;
        c.out.problem(static_cast<std::uint32_t>(i),
                      i == j ? format("header byte %zu is not 0, as the converter writes it", i)
                             : format("header bytes %zu to %zu are not 0, as the converter writes them", i, j));
        i = j;
    }
}

std::string summary_text(const std::string& name, int file, std::uint32_t size,
                         const std::vector<SectionSummary>& sections) {
    std::string out = format("%s: file %d (%s), %u bytes\n", name.c_str(), file, file_title(file), size);
    for (const SectionSummary& s : sections) {
        out += format("  %s at %u:", s.name.c_str(), s.start);
        bool first = true;
        for (const SectionSummary::Count& c : s.counts) {
            out += format("%s %ld %s", first ? "" : ",", c.value, c.value == 1 ? c.one.c_str() : c.many.c_str());
            first = false;
        }
        for (const std::string& note : s.notes) {
            out += (first ? " " : ", ") + note;
            first = false;
        }
        if (first) out += " empty";
        out += "\n";
    }
    return out;
}

}  // namespace

std::size_t dump_bgl(const Image& image, const std::string& name, bool summary_only, DumpOutput& output) {
    Listing out(!summary_only, output);
    Context c{image, out};
    if (image.size() < BglHeader::kSize) {
        output.text(format("%s: %u bytes, too short for a BGL file\n", name.c_str(), image.size()));
        out.problem(image.size(), format("the file ends inside its 128-byte header, after %u bytes", image.size()));
        return out.problems();
    }
    const int file = image.u16(BglHeader::kFileNumber);
    out.line([&] { return format("%s: %u bytes", name.c_str(), image.size()); });
    switch (file) {
        case 1:
            list_header(c, file, kZeb1Fields);
            list_zeb1_sections(c);
            break;
        case 3:
            list_header(c, file, kZeb3Fields);
            list_zeb3_sections(c);
            break;
        case 4:
            list_header(c, file, kZeb4Fields);
            list_zeb4_sections(c);
            break;
        default:
            out.problem(0, format("header word 0 holds %d: not a file the converter writes (files 1, 3 and 4)", file));
            break;
    }
    if (summary_only) output.text(summary_text(name, file, image.size(), out.sections()));
    return out.problems();
}

DumpResult dump_bgl(std::span<const std::uint8_t> bytes, const std::string& name, bool summary_only) {
    struct Collect final : DumpOutput {
        DumpResult result;
        void text(std::string_view text) override { result.text += text; }
        void problem(const Problem& problem) override { result.problems.push_back(problem); }
    } collect;
    dump_bgl(Image(bytes), name, summary_only, collect);
    return std::move(collect.result);
}

std::string problem_line(const std::string& name, const Problem& p) {
    return format("%s: offset %u: %s\n", name.c_str(), p.offset, p.message.c_str());
}

std::string problem_lines(const std::string& name, const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems) out += problem_line(name, p);
    return out;
}

}  // namespace zeb::bgl
