#include "tools/bgldump/listing.hpp"

#include "platform/text.hpp"

namespace zeb::bgl {

void Listing::record(std::uint32_t offset, int opcode, std::uint32_t size, const std::string& text) {
    if (!keep_lines_) return;
    output_.text(format("%10u  %02X %5u  ", offset, opcode, size) + text + "\n");
}

void Listing::line(const std::string& text) {
    if (keep_lines_) output_.text(text + "\n");
}

void Listing::problem(std::uint32_t offset, std::string message) {
    ++problems_;
    output_.problem({offset, std::move(message)});
}

void Listing::begin_section(std::string name, std::uint32_t start) {
    sections_.push_back({std::move(name), start, {}, {}});
}

void Listing::count(const std::string& one, const std::string& many, long n) {
    if (sections_.empty()) return;
    for (SectionSummary::Count& c : sections_.back().counts) {
        if (c.one == one) {
            c.value += n;
            return;
        }
    }
    sections_.back().counts.push_back({one, many, n});
}

void Listing::note(std::string text) {
    if (!sections_.empty()) sections_.back().notes.push_back(std::move(text));
}

}  // namespace zeb::bgl
