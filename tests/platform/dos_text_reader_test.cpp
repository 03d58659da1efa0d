#include "platform/dos_text_reader.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

std::vector<std::string> lines_of(const std::string& content) {
    testing::TempFolder folder;
    folder.write_text("f.txt", content);
    DosTextReader reader(folder.file("f.txt"));
    EXPECT_TRUE(reader.is_open());
    std::vector<std::string> lines;
    std::string line;
    while (reader.read_line(line)) lines.push_back(line);
    return lines;
}

TEST(DosTextReader, DropsCarriageReturnsAndKeepsLineFeeds) {
    EXPECT_EQ(lines_of("[a/b]\r\nakx\r\n\r\nlast"),
              (std::vector<std::string>{"[a/b]\n", "akx\n", "\n", "last"}));
    EXPECT_EQ(lines_of("a\r\rb\n"), (std::vector<std::string>{"ab\n"}));
}

TEST(DosTextReader, CtrlZEndsTheFile) {
    EXPECT_EQ(lines_of("one\ntw\x1Ao\nthree\n"), (std::vector<std::string>{"one\n", "tw"}));
}

TEST(DosTextReader, LongLinesComeInChunksOf131Characters) {
    std::string long_line(131, 'x');
    long_line += "[rest/desc]\n";
    auto lines = lines_of(long_line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(131, 'x'));
    EXPECT_EQ(lines[1], "[rest/desc]\n");
    // A line feed that is the 131st character belongs to its line.
    EXPECT_EQ(lines_of(std::string(130, 'y') + "\nz"),
              (std::vector<std::string>{std::string(130, 'y') + "\n", "z"}));
}

TEST(DosTextReader, NulBytesStayInTheLine) {
    auto lines = lines_of(std::string("a\0b\nc", 5));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("a\0b\n", 4));
}

TEST(DosTextReader, AMissingFileReadsNothing) {
    DosTextReader reader("/nonexistent/remove.lst");
    EXPECT_FALSE(reader.is_open());
    std::string line;
    EXPECT_FALSE(reader.read_line(line));
}

}  // namespace
}  // namespace zeb
