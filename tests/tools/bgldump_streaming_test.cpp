// bgldump reading a file through its window as it walks: the same listing
// and problems as from the file in memory, whatever the window's size; each
// byte read about once; a source that fails stops the dump.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/converted_files.hpp"
#include "tools/bgldump/bgl_dump.hpp"
#include "tools/package_writer/random_package.hpp"

namespace zeb::tools_test {
namespace {

// A file in memory handed out in pieces, counting what is read; it can be
// told to fail from a position on.
class CountingSource final : public bgl::ByteSource {
public:
    explicit CountingSource(const Bytes& bytes, std::uint64_t fail_from = UINT64_MAX)
        : bytes_(bytes), fail_from_(fail_from) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t position, std::span<std::uint8_t> out) override {
        // The check looks at the end of the read, so one that straddles the failing position
        // throws before a byte is copied or counted.
        if (position + out.size() > fail_from_) throw bgl::ReadError("Input/output error");
        // A failed ASSERT_LE only returns from read, leaving out unfilled; the test is marked
        // failed but the dump goes on.
        ASSERT_LE(position + out.size(), bytes_.size());
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position), out.size(), out.begin());
        bytes_read += out.size();
        largest_read = std::max(largest_read, out.size());
    }

    std::uint64_t bytes_read = 0;
    std::size_t largest_read = 0;

private:
    // Held by reference, so the bytes must outlive the source.
    const Bytes& bytes_;
    std::uint64_t fail_from_;
};

// Problems are formatted under the same name, T.bgl, that the tests give problem_lines, so the two
// strings can be compared whole.
struct Collected final : bgl::DumpOutput {
    std::string text_seen, problems_seen;
    void text(std::string_view text) override { text_seen += text; }
    void problem(const bgl::Problem& p) override { problems_seen += bgl::problem_line("T.bgl", p); }
};

Collected through_window(const Bytes& bytes, std::size_t window, bool summary = false) {
    CountingSource source(bytes);
    Collected out;
    bgl::dump_bgl(bgl::Image(source, window), "T.bgl", summary, out);
    return out;
}

TEST(BgldumpStreaming, ThroughAnyWindowTheListingAndProblemsAreTheSame) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const ConvertedFiles f = convert(pkg::random_package(seed, {.any_frequency_words = seed % 3 == 0}));
        // Cut and damage both spare the first 128 bytes. At seed 10 a file of 134 bytes is cut to
        // 128 + 10 % 7 = 131 bytes; a remainder of 6 would keep it whole.
        for (const Bytes* clean : {&f.zeb1, &f.zeb3, &f.zeb4}) {
            // The file as written, and cut and damaged where the seed says.
            Bytes cut(clean->begin(), clean->begin() + static_cast<std::ptrdiff_t>(128 + seed % (clean->size() - 127)));
            Bytes damaged = *clean;
            // With 134 bytes and seed 10 this hits byte 128 + 79190 % 6 = 130. XOR with a nonzero
            // value changes the byte whatever it held. The file must be longer than 128 bytes, or
            // the remainder divides by zero.
            damaged[128 + (seed * 7919) % (damaged.size() - 128)] ^= 0x5A;
            // The casts give the three pointers one type, without which the braced list has no
            // deducible element type.
            for (const Bytes* file : {clean, static_cast<const Bytes*>(&cut), static_cast<const Bytes*>(&damaged)}) {
                const bgl::DumpResult whole = bgl::dump_bgl(*file, "T.bgl", false);
                for (std::size_t window : {64u, 97u, 4096u}) {
                    const Collected read = through_window(*file, window);
                    ASSERT_EQ(read.text_seen, whole.text) << "seed " << seed << ", window " << window;
                    ASSERT_EQ(read.problems_seen, bgl::problem_lines("T.bgl", whole.problems))
                        << "seed " << seed << ", window " << window;
                }
            }
        }
    }
}

TEST(BgldumpStreaming, EachByteIsReadAboutOnceThroughAWindowOfBoundedSize) {
    pkg::Package p = pkg::random_package(7, {.most_records = 0});
    for (int i = 0; i < 4000; ++i) {
        pkg::Airport a;
        a.ident = "A" + std::to_string(i);
        a.latitude = pkg::metres_from_degrees(10.0 + i % 50);
        // No, one or two runways in turn, so that the airports differ in what they hold.
        a.runways.resize(static_cast<std::size_t>(i % 3));
        p.airports.push_back(a);
        pkg::Ndb n;
        n.latitude = pkg::angle24_from_degrees(i % 40);
        p.ndbs.push_back(n);
    }
    const ConvertedFiles f = convert(p);
    for (const Bytes* file : {&f.zeb1, &f.zeb3}) {
        // More than 36 windows of 4096 bytes, so the file cannot fit in one and the bounds below
        // mean something.
        ASSERT_GT(file->size(), 150000u);
        for (bool summary : {false, true}) {
            CountingSource source(*file);
            Collected out;
            EXPECT_EQ(bgl::dump_bgl(bgl::Image(source, 4096), "T.bgl", summary, out), 0u) << out.problems_seen;
            // An eighth is allowed for bytes read again: a file of 160000 bytes must take fewer
            // than 180000.
            EXPECT_LT(source.bytes_read, file->size() + file->size() / 8);
            // A single read may exceed the window by a sixteenth, 4096 + 256 = 4352 bytes at most.
            EXPECT_LE(source.largest_read, 4096u + 4096u / 16);
        }
    }
}

TEST(BgldumpStreaming, ASourceThatFailsStopsTheDump) {
    const ConvertedFiles f = convert(pkg::random_package(3));
    // Reads fail once they pass the middle of the file. The error must leave dump_bgl as an
    // exception, not be turned into a problem line, and the summary must read that far too.
    CountingSource source(f.zeb3, f.zeb3.size() / 2);
    Collected out;
    EXPECT_THROW(bgl::dump_bgl(bgl::Image(source, 64), "T.bgl", true, out), bgl::ReadError);
}

}  // namespace
}  // namespace zeb::tools_test
