// bgl2zeb as a user runs it: the package's name or its files, found without
// regard to case, the package it never replaces, -o and --text, and the
// statuses of files that are no BGL files of a package at all.
#include <gtest/gtest.h>

#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tests/tools/bgl2zeb_support.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_writer.hpp"

namespace zeb::tools_test {
namespace {

class Bgl2zebProgram : public ::testing::Test {
protected:
    void SetUp() override {
        pkg::Package p = sample_package();
        p.write(folder.file("P.zeb"));
        ASSERT_EQ(testing::convert(folder.path(), {"P"}).status, 0);
    }
    testing::RunResult bgl2zeb(const std::vector<std::string>& arguments) {
        return run_tool(folder, ZEB_BGL2ZEB, arguments);
    }
    // zeb2bgl of the package Q makes P's files again.
    void expect_same_files(const std::string& q) {
        ASSERT_EQ(testing::convert(folder.path(), {q}).status, 0);
        for (const char* n : {"1", "3", "4"})
            EXPECT_EQ(folder.read(q + "-zeb" + n + ".bgl"), folder.read(std::string("P-zeb") + n + ".bgl")) << n;
    }
    testing::TempFolder folder;
};

TEST_F(Bgl2zebProgram, ByNameOrByFilesInAnyCase) {
    const testing::RunResult by_name = bgl2zeb({"P", "-o", "Q.zeb"});
    ASSERT_EQ(by_name.status, 0) << by_name.output;
    EXPECT_EQ(by_name.output, "");
    expect_same_files("Q");

    std::rename(folder.file("P-zeb3.bgl").c_str(), folder.file("P-ZEB3.BGL").c_str());
    ASSERT_EQ(bgl2zeb({"P", "-o", "R.zeb"}).status, 0);
    EXPECT_EQ(folder.read("R.zeb"), folder.read("Q.zeb"));
    std::rename(folder.file("P-ZEB3.BGL").c_str(), folder.file("P-zeb3.bgl").c_str());

    // The files named, in any order, make P.zeb beside them once it is gone.
    std::remove(folder.file("P.zeb").c_str());
    ASSERT_EQ(bgl2zeb({"P-zeb4.bgl", "P-zeb1.bgl", "P-zeb3.bgl"}).status, 0);
    EXPECT_EQ(folder.read("P.zeb"), folder.read("Q.zeb"));
}

TEST_F(Bgl2zebProgram, NeverReplacesAPackageUnlessOTellsIt) {
    const Bytes before = folder.read("P.zeb");
    const testing::RunResult r = bgl2zeb({"P"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "bgl2zeb: P.zeb exists: a package is replaced only when -o names it\n");
    EXPECT_EQ(folder.read("P.zeb"), before);
    ASSERT_EQ(bgl2zeb({"P", "-o", "P.zeb"}).status, 0);
    EXPECT_NE(folder.read("P.zeb"), before);  // the sample's identifiers are gone
    // Files that name no one package need -o.
    std::rename(folder.file("P-zeb3.bgl").c_str(), folder.file("beacons.bgl").c_str());
    EXPECT_EQ(bgl2zeb({"P-zeb1.bgl", "beacons.bgl"}).status, 2);
    EXPECT_EQ(bgl2zeb({"P-zeb1.bgl", "beacons.bgl", "-o", "S.zeb"}).status, 0);
}

TEST_F(Bgl2zebProgram, TextIsZebdumpsWithWhatTheFilesDoNotHold) {
    const testing::RunResult text = bgl2zeb({"--text", "P"});
    ASSERT_EQ(text.status, 0) << text.output;
    ASSERT_EQ(bgl2zeb({"P", "-o", "-"}).status, 0);
    ASSERT_EQ(bgl2zeb({"P", "-o", "Q.zeb"}).status, 0);
    const text::ParsedPackage q = text::parse_package(folder.read("Q.zeb"));
    const std::string tables = text::package_tables(q.text, "");
    ASSERT_GE(text.output.size(), tables.size());
    EXPECT_EQ(text.output.substr(text.output.size() - tables.size()), tables);
    EXPECT_NE(text.output.find("# zeb2bgl makes the same files of it again"), std::string::npos);
    // The text packs to the very package.
    folder.write_text("Q.txt", text.output);
    ASSERT_EQ(run_tool(folder, zebpack_path(), {"Q.txt", "-o", "T.zeb"}).status, 0);
    EXPECT_EQ(folder.read("T.zeb"), folder.read("Q.zeb"));
}

TEST_F(Bgl2zebProgram, StatusesOfWhatIsNoBglFileOfAPackage) {
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
        const char* says;
    };
    Bytes zeb3 = folder.read("P-zeb3.bgl");
    Bytes other = zeb3;
    store_u16le(other.data(), 7);
    Bytes cut = zeb3;
    cut.resize(cut.size() - 1);
    const std::vector<Case> cases = {
        {"short.bgl", Bytes(100, 0), 2, "too short for a BGL file's 128-byte header"},
        {"other.bgl", other, 2, "header word 0 holds 7"},
        {"X-zeb1.bgl", zeb3, 1, "X-zeb1.bgl: offset 0: header word 0 holds 3, where the name says -zeb1"},
        {"cut.bgl", cut, 1, "cut.bgl: offset "},
    };
    for (const Case& c : cases) {
        folder.write(c.name, c.bytes);
        const std::string name = c.name;
        const bool by_name = name == "X-zeb1.bgl";
        const testing::RunResult r = bgl2zeb({by_name ? "X" : c.name, "-o", "OUT.zeb"});
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ": " << r.output;
        EXPECT_FALSE(folder.exists("OUT.zeb")) << c.name;
    }
    EXPECT_EQ(bgl2zeb({"NONE"}).status, 2);
    EXPECT_EQ(bgl2zeb({}).status, 2);
    EXPECT_EQ(bgl2zeb({"A", "B"}).status, 2);
}

}  // namespace
}  // namespace zeb::tools_test
