// bgldump over a thousand random packages of every feature: it accepts each
// file the converter writes, its listing accounts for every byte, and it
// rejects the file cut by one byte and the file with any one stored offset
// or length moved by one (up or down, in turns).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "converter/records/bgl_records.hpp"
#include "tests/tools/converted_files.hpp"
#include "tools/bgldump/bgl_dump.hpp"
#include "tools/package_writer/random_package.hpp"

namespace zeb::tools_test {
namespace {

constexpr int kPackages = 1000;

struct Listed {
    std::uint32_t offset;
    int opcode;
    std::uint32_t size;
};

// The record lines of a listing: "    OFFSET  OP  SIZE  text".
std::vector<Listed> listed_records(const std::string& listing) {
    std::vector<Listed> out;
    std::istringstream in(listing);
    std::string s;
    while (std::getline(in, s)) {
        unsigned offset = 0, size = 0;
        unsigned opcode = 0;
        int end = 0;
        if (std::sscanf(s.c_str(), "%10u  %2X %5u  %n", &offset, &opcode, &size, &end) == 3 && end == 22)
            out.push_back({offset, static_cast<int>(opcode), size});
    }
    return out;
}

// Where a stored position or length stands, and its width.
struct StoredField {
    std::uint32_t at;
    int width;  // 2 or 4
};

// The header's section positions, and the offset or length field of each
// listed record that holds one.
std::vector<StoredField> stored_fields(int file, const std::vector<Listed>& records) {
    std::vector<StoredField> out;
    const std::vector<std::uint32_t> header = file == 1   ? std::vector<std::uint32_t>{46, 58}
                                              : file == 3 ? std::vector<std::uint32_t>{18, 78, 102}
                                                          : std::vector<std::uint32_t>{66, 74};
    for (std::uint32_t at : header) out.push_back({at, 4});
    auto field = [&](const Listed& r, const auto& f) { out.push_back({r.offset + static_cast<std::uint32_t>(f.offset), static_cast<int>(f.width)}); };
    for (const Listed& r : records) {
        const auto is = [&](std::uint8_t opcode, std::size_t size) { return r.opcode == opcode && r.size == size; };
        if (is(BandRecord::kOpcode, BandRecord::kSize)) field(r, BandRecord::kOffset);
        if (file == 1 && is(AirportOpening::kOpcode, AirportOpening::kSize)) field(r, AirportOpening::kLength);
        if (file == 1 && is(RunwayBlockHead::kOpcode, RunwayBlockHead::kSize)) field(r, RunwayBlockHead::kLength);
        if (file == 1 && is(GridIndexRecord::kOpcode, GridIndexRecord::kSize)) field(r, GridIndexRecord::kOffset);
        if (file == 3 && is(FrequencyEntry::kOpcode, FrequencyEntry::kSize)) field(r, FrequencyEntry::kOffset);
        if (file == 4 && is(GeoAreaTableRecord::kOpcode, GeoAreaTableRecord::kSize))
            field(r, GeoAreaTableRecord::kOffset);
    }
    return out;
}

Bytes moved(Bytes bytes, const StoredField& f, int delta) {
    if (f.width == 4) return with_u32_moved(std::move(bytes), f.at, delta);
    store_u16le(bytes.data() + f.at, static_cast<std::uint16_t>(load_u16le(bytes.data() + f.at) + delta));
    return bytes;
}

std::string first_problem(const bgl::DumpResult& r) {
    return r.problems.empty() ? "" : bgl::problem_lines("T.bgl", {r.problems.front()});
}

// Checks one file; false after the first failure, so that one seed does not
// flood the output.
bool check_file(const Bytes& file, int number, std::uint64_t seed) {
    const std::string where = "seed " + std::to_string(seed) + ", file " + std::to_string(number);
    const bgl::DumpResult clean = bgl::dump_bgl(file, "T.bgl", false);
    EXPECT_EQ(first_problem(clean), "") << where;
    if (!clean.problems.empty()) return false;

    // The records follow each other from the header to the end of the file.
    const std::vector<Listed> records = listed_records(clean.text);
    std::uint32_t next = 128;
    for (const Listed& r : records) {
        EXPECT_EQ(r.offset, next) << where << ": a gap or overlap in the listing";
        if (r.offset != next) return false;
        next += r.size;
    }
    EXPECT_EQ(next, file.size()) << where << ": the listing stops before the end";

    const Bytes cut(file.begin(), file.end() - 1);
    EXPECT_FALSE(bgl::dump_bgl(cut, "T.bgl", true).problems.empty()) << where << ": cut by one byte";

    // Each field moved one way, the ways taking turns across fields and seeds.
    int turn = static_cast<int>(seed % 2);
    for (const StoredField& f : stored_fields(number, records)) {
        const int delta = turn++ % 2 == 0 ? 1 : -1;
        const bgl::DumpResult r = bgl::dump_bgl(moved(file, f, delta), "T.bgl", true);
        EXPECT_FALSE(r.problems.empty()) << where << ": the field at " << f.at << " moved by " << delta;
        if (r.problems.empty()) return false;
    }
    return true;
}

TEST(BgldumpProperty, AcceptsEveryConvertedFileAndRejectsEachCutOrMovedOffset) {
    int failures = 0;
    for (std::uint64_t seed = 1; seed <= kPackages && failures < 5; ++seed) {
        // Every other package with frequency words in any order and range and
        // VORs on any channel, which only shape the frequency table.
        const ConvertedFiles f = convert(pkg::random_package(seed, {.any_frequency_words = seed % 2 == 0}));
        for (const auto& [file, number] : {std::pair{&f.zeb1, 1}, {&f.zeb3, 3}, {&f.zeb4, 4}})
            if (!check_file(*file, number, seed)) ++failures;
    }
}

}  // namespace
}  // namespace zeb::tools_test
