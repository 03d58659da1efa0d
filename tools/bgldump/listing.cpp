#include "tools/bgldump/listing.hpp"

#include "platform/text.hpp"

namespace zeb::bgl {

// A walk that stops on an exception still passes on the lines before it;
// dump_bgl flushes on its own way out, where a failure can be told.
Listing::~Listing() {
    try {
        flush();
    } catch (...) {
    }
}

void Listing::flush() {
    if (lines_.size() > 0) output_.text(lines_.view());
    lines_.clear();
}

// "%10u  %02X %5u  "
void Listing::start_record(std::uint32_t offset, int opcode, std::uint32_t size) {
    lines_.number(offset, 10) << "  ";
    lines_.hex_digits(static_cast<unsigned>(opcode), 2) << ' ';
    lines_.number(size, 5) << "  ";
}

void Listing::end_line() {
    lines_ << '\n';
    if (lines_.size() >= kBatch) flush();
}

void Listing::record(std::uint32_t offset, int opcode, std::uint32_t size, std::string_view text) {
    if (!keep_lines_) return;
    start_record(offset, opcode, size);
    lines_ << text;
    end_line();
}

void Listing::line(std::string_view text) {
    if (!keep_lines_) return;
    lines_ << text;
    end_line();
}

void Listing::problem(std::uint32_t offset, std::string message) {
    flush();  // the lines before it first
    ++problems_;
    output_.problem({offset, std::move(message)});
}

void Listing::begin_section(std::string name, std::uint32_t start) {
    sections_.push_back({std::move(name), start, {}, {}});
}

void Listing::count(std::string_view one, std::string_view many, long n) {
    if (sections_.empty()) return;
    for (SectionSummary::Count& c : sections_.back().counts) {
        if (c.one == one) {
            c.value += n;
            return;
        }
    }
    sections_.back().counts.push_back({std::string(one), std::string(many), n});
}

void Listing::note(std::string text) {
    if (!sections_.empty()) sections_.back().notes.push_back(std::move(text));
}

}  // namespace zeb::bgl
