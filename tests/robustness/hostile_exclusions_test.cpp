// Hostile "remove.lst" files for both programs: lines far longer than 131
// characters, NUL bytes, no line end, a Ctrl-Z in the middle, carriage
// returns anywhere, a hundred thousand section heads and identifiers, and
// binary garbage. Each is read line by line as the format says: chunks of
// 131 characters, a line's text up to its first NUL, nothing after the
// Ctrl-Z; the converter loads the entry lines of the selected sections and
// the installer finds every section head.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include <unistd.h>

#include "converter/exclusions/exclusion_lists.hpp"
#include "installer/discovery.hpp"
#include "platform/text.hpp"
#include "tests/robustness/converter_runs.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::robustness {
namespace {

using namespace std::literals;
using testing::TempFolder;
using Strings = std::vector<std::string>;

struct Expected {
    Strings airports, vors, ndbs;
    std::vector<std::pair<std::string, std::string>> heads;  // the installer's name and description
};

struct HostileList {
    std::string name;
    std::string text;
    Expected expected;
};

void PrintTo(const HostileList& list, std::ostream* out) { *out << list.name; }

Strings entries(const ExclusionList& list) {
    Strings out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
    return out;
}

std::vector<HostileList> lists() {
    std::vector<HostileList> all;
    {
        // One line of 399 characters and its line feed: four lines of 131,
        // 131, 131 and 7 characters; the third is a section head.
        std::string line = "a" + std::string(130, 'B') + "vABCDE" + std::string(125, 'Z') + "[T/y" + std::string(127, 'W') +
                           "aLOST\n";
        all.push_back({"long_line", "[S/x]\n" + line + "nKEPT\n[S/again]\nnNDB1\n",
                       {{"BBBBB"}, {"ABCDE"}, {"NDB1 "}, {{"S", "x"}, {"T", "y" + std::string(127, 'W')}, {"S", "again"}}}});
    }
    {
        // A line of a megabyte: only its first chunk begins with a letter
        // that counts.
        all.push_back({"megabyte_line", "[S/x]\na" + std::string(1 << 20, 'x') + "\naEND\n",
                       {{"xxxxx", "END  "}, {}, {}, {{"S", "x"}}}});
    }
    {
        // A NUL ends a line's text but counts toward its 131 characters; a
        // head cut short by a NUL has no "/" (its name, filled out to six
        // characters, is "S    ": the installer passes it so, since the
        // argument "S" would be too short for it).
        std::string text = "[S/x]\naKS\0FO\n\0aHIDE\na\0"s + std::string(129, 'Q') + "aNEXT\n[S\0/x]\naNOPE\n[S/x]\naLAST"s;
        all.push_back({"nul_bytes_and_no_line_end", text,
                       {{"KS   ", "     ", "NEXT ", "LAST "}, {}, {}, {{"S", "x"}, {"S    ", "S    "}, {"S", "x"}}}});
    }
    {
        all.push_back({"ctrl_z_in_the_middle", "[S/x]\naONE\naT\x1aWO\naTHREE\n[HIDDEN/x]\n",
                       {{"ONE  ", "T    "}, {}, {}, {{"S", "x"}}}});
    }
    {
        // Carriage returns are dropped wherever they stand and count for nothing.
        std::string crs(200, '\r');
        all.push_back({"carriage_returns", "[S/x]\r\na\rK\rS\rF\rO\r\nv" + crs + "ABCDE" + crs + "\n[N/no end",
                       {{"KSFO "}, {"ABCDE"}, {}, {{"S", "x"}, {"N", "no end"}}}});
    }
    {
        // 100 000 section heads and as many identifiers, the heads alternating
        // between a selected name and another.
        HostileList many{"hundred_thousand_heads", "", {}};
        for (int i = 0; i < 100000; ++i) {
            const bool selected = i % 2 == 0;
            many.text += selected ? format("[S/x]\na%05d\n", i) : format("[T/y]\nv%05d\n", i);
            if (selected) many.expected.airports.push_back(format("%05d", i));
            many.expected.heads.push_back(selected ? std::pair{"S"s, "x"s} : std::pair{"T"s, "y"s});
        }
        all.push_back(many);
    }
    return all;
}

class Hostile : public ::testing::TestWithParam<HostileList> {};

TEST_P(Hostile, TheConverterLoadsTheLinesAsTheFormatSays) {
    const HostileList& list = GetParam();
    TempFolder folder;
    folder.write_text("remove.lst", list.text);
    const ExclusionLists loaded = load_exclusion_lists(folder.file("remove.lst"), {"zeb2bgl", "F", "S"});
    EXPECT_EQ(entries(loaded.airport_exclusions), list.expected.airports);
    EXPECT_EQ(entries(loaded.vor_exclusions), list.expected.vors);
    EXPECT_EQ(entries(loaded.ndb_exclusions), list.expected.ndbs);
    if (!list.expected.airports.empty()) {
        EXPECT_NE(loaded.airport_exclusions.find(list.expected.airports.back()), nullptr);
    }
}

TEST_P(Hostile, TheInstallerFindsEverySectionHead) {
    const HostileList& list = GetParam();
    TempFolder folder;
    folder.write_text("remove.lst", list.text);
    folder.write_text("S.BGL", "owned scenery");
    const installer::Tables tables = installer::discover_packages_and_sections(folder.path());
    ASSERT_EQ(tables.sections.size(), list.expected.heads.size());
    for (std::size_t i = 0; i < tables.sections.size(); ++i) {
        const installer::Section& s = tables.sections[i];
        ASSERT_EQ(std::pair(s.name, s.description), list.expected.heads[i]) << "section " << i;
        ASSERT_EQ(s.selected, s.name == "S") << "section " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, Hostile, ::testing::ValuesIn(lists()),
                         [](const ::testing::TestParamInfo<HostileList>& param) { return param.param.name; });

// Binary garbage in front of a real section: both programs read through it,
// and the converter still honours the section that follows it.
TEST(HostileList, BinaryGarbageIsReadThroughByBothPrograms) {
    std::mt19937 random(7);
    std::string garbage(256 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random() % 256);
        if (c == '\x1a') c = '\x1b';  // a Ctrl-Z would end the file here
    }
    TempFolder folder;
    folder.write_text("remove.lst", garbage + "\n[S/x]\nakSfO\n");
    pkg::Package p;
    pkg::Airport a;
    a.ident = "KSFO ";
    p.airports = {a};
    p.write(folder.file("F.zeb"));

    const testing::RunResult r = convert(folder.path(), {"F", "S"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Excluding APT: KSFO \nProcessed 1 Airports, Excluded 1\n"), std::string::npos) << r.output;

    const installer::Tables tables = installer::discover_packages_and_sections(folder.path());
    ASSERT_FALSE(tables.sections.empty());
    EXPECT_EQ(tables.sections.back().name, "S");
    EXPECT_EQ(tables.sections.back().description, "x");
    ASSERT_EQ(tables.packages.size(), 1u);
    EXPECT_EQ(tables.packages[0].name, "F");
}

// Both programs read at most 16 MiB of remove.lst. One that is longer (by
// its size, or by what reading it yields, as with a file of /proc that never
// ends) is refused: a conversion that names a section ends with status 4
// and one line before it touches the folder, the installer offers no section
// and says why; a conversion that names none converts.
TEST(HostileList, AListBeyondSixteenMebibytesIsRefusedByBothPrograms) {
    constexpr off_t kLimit = 16 * 1024 * 1024;
    const struct {
        const char* name;
        off_t size;          // a sparse file of this size, or a link to pagemap when 0
        bool refused;
    } cases[] = {
        {"at_the_limit", kLimit, false},
        {"one_byte_over", kLimit + 1, true},
        {"two_gigabytes", off_t{2} << 30, true},
        {"proc_pagemap", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.size > 0) {
            folder.write_text("remove.lst", "[S/x]\naKSFO\n");
            ASSERT_EQ(::truncate(folder.file("remove.lst").c_str(), c.size), 0);
        } else {
            ASSERT_EQ(::symlink("/proc/self/pagemap", folder.file("remove.lst").c_str()), 0);
        }
        pkg::Package p;
        p.airports.resize(1);
        p.airports[0].ident = "KSFO ";
        p.write(folder.file("F.zeb"));
        // The folder's entries and sizes, the link not followed (pagemap
        // reads without end).
        const auto entries_of = [&folder] {
            std::map<std::string, std::uintmax_t> out;
            for (const auto& e : std::filesystem::directory_iterator(folder.path()))
                out[e.path().filename().string()] = e.is_symlink() ? 0 : e.file_size();
            return out;
        };
        const auto before = entries_of();

        // A run that names no section reads nothing of the list and is
        // never refused for it.
        const testing::RunResult plain = convert(folder.path(), {"F"});
        EXPECT_EQ(plain.status, 0) << plain.output;
        EXPECT_NE(plain.output.find("Processed 1 Airports, Excluded 0\n"), std::string::npos) << plain.output;
        std::filesystem::remove(folder.file("F-zeb1.bgl"));
        std::filesystem::remove(folder.file("F-zeb3.bgl"));
        std::filesystem::remove(folder.file("F-zeb4.bgl"));
        std::filesystem::remove(folder.file("$temp.fil"));

        const testing::RunResult r = convert(folder.path(), {"F", "S"});
        if (c.refused) {
            EXPECT_EQ(r.status, 4);
            EXPECT_TRUE(ends_with_one_line(r.output, "F", "remove.lst: too long: an exclusion list may hold at most 16 MiB"))
                << r.output;
            EXPECT_EQ(entries_of(), before);
        } else {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("Excluding APT: KSFO \n"), std::string::npos) << r.output;
        }

        const installer::Tables tables = installer::discover_packages_and_sections(folder.path());
        EXPECT_EQ(tables.exclusion_file_too_long, c.refused);
        EXPECT_EQ(tables.sections.size(), c.refused ? 0u : 1u);
    }
}

}  // namespace
}  // namespace zeb::robustness
