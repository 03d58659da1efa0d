// What bgldump finds in a file: the listing lines (passed on as they are
// made, unless only the summary is wanted), the problems of the consistency
// check (passed on as they are found), and the counts of each section for
// the summary. Nothing grows with the file but the counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tools/bgldump/line_text.hpp"

namespace zeb::bgl {

struct Problem {
    std::uint32_t offset;
    std::string message;
};

struct SectionSummary {
    std::string name;
    std::uint32_t start = 0;
    // Counts in the order first met: singular label, plural label, count.
    struct Count {
        std::string one, many;
        long value;
    };
    std::vector<Count> counts;
    std::vector<std::string> notes;
};

// Where the listing and the problems go.
class DumpOutput {
public:
    virtual ~DumpOutput() = default;
    virtual void text(std::string_view text) = 0;  // whole lines
    virtual void problem(const Problem& problem) = 0;
};

class Listing {
public:
    Listing(bool keep_lines, DumpOutput& output) : keep_lines_(keep_lines), output_(output) {}
    // Passes on the lines made so far.
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // One line of the listing: a record at its offset with its opcode and size.
    void record(std::uint32_t offset, int opcode, std::uint32_t size, std::string_view text);
    // The same with the text written after the line's start by write(LineText&),
    // only when the listing is kept.
    template <typename Write>
        requires std::is_invocable_v<Write, LineText&>
    void record(std::uint32_t offset, int opcode, std::uint32_t size, Write&& write) {
        if (!keep_lines_) return;
        start_record(offset, opcode, size);
        write(lines_);
        end_line();
    }
    // A line of its own: a heading or a remark.
    void line(std::string_view text);
    template <typename Write>
        requires std::is_invocable_v<Write, LineText&>
    void line(Write&& write) {
        if (!keep_lines_) return;
        write(lines_);
        end_line();
    }
    void problem(std::uint32_t offset, std::string message);
    // Passes on the lines made so far (they go in batches).
    void flush();

    void begin_section(std::string name, std::uint32_t start);
    // Adds to a count of the current section ("band", "bands").
    void count(std::string_view one, std::string_view many, long n = 1);
    void note(std::string text);

    std::size_t problems() const { return problems_; }
    const std::vector<SectionSummary>& sections() const { return sections_; }

private:
    void start_record(std::uint32_t offset, int opcode, std::uint32_t size);
    void end_line();

    bool keep_lines_;
    static constexpr std::size_t kBatch = 64 * 1024;
    LineText lines_;  // lines not yet passed on
    DumpOutput& output_;
    std::size_t problems_ = 0;
    std::vector<SectionSummary> sections_;
};

}  // namespace zeb::bgl
