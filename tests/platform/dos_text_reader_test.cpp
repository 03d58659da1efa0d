#include "platform/dos_text_reader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(DosTextReader, OnlyAnOrdinaryFileIsRead) {
    testing::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("remove.lst").c_str(), 0644), 0);  // no writer: opening must not wait
    EXPECT_FALSE(DosTextReader(folder.file("remove.lst")).is_open());
    EXPECT_FALSE(DosTextReader(folder.path()).is_open());
}

// A file longer than the limit gives no line at all: by its size when it has
// one, otherwise (a stream, a file of /proc) once the reading passes it.
TEST(DosTextReader, AFileBeyondTheLimitIsTooLong) {
    testing::TempFolder folder;
    const std::string text = "[a/b]\nashort\n";
    const std::uint64_t limit = text.size();
    folder.write_text("at.lst", text);
    folder.write_text("over.lst", text + "x");
    const auto read_all = [](DosTextReader& reader) {
        std::vector<std::string> lines;
        std::string line;
        while (reader.read_line(line)) lines.push_back(line);
        return lines;
    };
    DosTextReader at(folder.file("at.lst"), limit);
    EXPECT_EQ(read_all(at), (std::vector<std::string>{"[a/b]\n", "ashort\n"}));
    EXPECT_FALSE(at.too_long());
    DosTextReader over(folder.file("over.lst"), limit);
    EXPECT_TRUE(over.is_open());
    EXPECT_TRUE(over.too_long());
    EXPECT_TRUE(read_all(over).empty());

    // A stream has no size: the lines before the limit come, the line that
    // passes it does not, and the reader then says the file is too long.
    std::string long_text = text + std::string(200, 'z');
    DosTextReader stream(::fmemopen(long_text.data(), long_text.size(), "rb"), limit);
    EXPECT_EQ(read_all(stream), (std::vector<std::string>{"[a/b]\n", "ashort\n"}));
    EXPECT_TRUE(stream.too_long());
}

}  // namespace
}  // namespace zeb
