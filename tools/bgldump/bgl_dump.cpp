#include "tools/bgldump/bgl_dump.hpp"

#include "converter/records/bgl_header.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

// "%u", "%d (%s)" with the value in degrees or MHz
void field_value(LineText& out, const Image& image, const BglHeaderField& f) {
    const auto at = static_cast<std::uint32_t>(f.offset);
    const auto with = [&](auto value, void (*decoded)(LineText&, std::int32_t)) {
        out << value << " (";
        decoded(out, value);
        out << ')';
    };
    switch (f.value) {
        case HeaderValue::number:
            out << image.u16(at);
            return;
        case HeaderValue::metre_latitude:
            with(image.i32(at), metre_degrees);
            return;
        case HeaderValue::longitude32:
            with(image.i32(at), longitude32_degrees);
            return;
        case HeaderValue::position:
            out << image.u32(at);
            return;
        case HeaderValue::channel:
            with(image.i16(at), [](LineText& o, std::int32_t v) { channel_megahertz(o, v); });
            return;
    }
}

// What each file holds, in the sections' names.
std::string file_title(int file) {
    const auto plural = [](Section s) { return section_info(s).plural; };
    switch (file) {
        case 1:
            return std::string(plural(Section::airports)) + " and " + plural(Section::objects);
        case 3:
            return std::string(plural(Section::vors)) + ", " + plural(Section::ndbs) + " and " + plural(Section::points);
        case 4:
            return std::string(plural(Section::geo_areas)) + " and " + section_info(Section::atis).name;
    }
    return "not a file the converter writes";
}

void list_header(Context& c, int file) {
    c.out.line([&](LineText& line) { line << "header, file " << file << " (" << file_title(file) << ')'; });
    std::vector<bool> used(BglHeader::kSize, false);
    for (const BglHeaderField& f : kBglHeaderFields) {
        if (f.file != 0 && f.file != file) continue;
        c.out.line([&](LineText& line) {
            line.number(static_cast<long long>(f.offset), 10) << "  ";
            line.left(f.name, 22) << ' ';
            field_value(line, c.image, f);
        });
        for (std::size_t i = 0; i < f.width; ++i) used[f.offset + i] = true;
    }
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
    std::string out = format("%s: file %d (%s), %u bytes\n", name.c_str(), file, file_title(file).c_str(), size);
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
        output.text(text_of([&](LineText& line) { line << name << ": " << image.size() << " bytes, too short for a BGL file\n"; }));
        out.problem(image.size(), format("the file ends inside its 128-byte header, after %u bytes", image.size()));
        return out.problems();
    }
    const int file = image.u16(BglHeader::kFileNumber);
    out.line([&](LineText& line) { line << name << ": " << image.size() << " bytes"; });
    switch (file) {
        case 1:
            list_header(c, file);
            list_zeb1_sections(c);
            break;
        case 3:
            list_header(c, file);
            list_zeb3_sections(c);
            break;
        case 4:
            list_header(c, file);
            list_zeb4_sections(c);
            break;
        default:
            out.problem(0, format("header word 0 holds %d: not a file the converter writes (files 1, 3 and 4)", file));
            break;
    }
    out.flush();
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
