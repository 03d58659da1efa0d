#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <future>
#include <thread>

#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

TEST(Files, SplitPathKnowsBothSeparators) {
    EXPECT_EQ(split_path("ABC.zeb").folder, "");
    EXPECT_EQ(split_path("../pkgs/ABC.zeb").folder, "../pkgs/");
    EXPECT_EQ(split_path("../pkgs/ABC.zeb").leaf, "ABC.zeb");
    EXPECT_EQ(split_path("..\\pkgs\\ABC").leaf, "ABC");
}

TEST(Files, FindsAnExistingNameWithoutRegardToCase) {
    testing::TempFolder folder;
    folder.write_text("KSFO.ZEB", "x");
    ::mkdir(folder.file("remove.lst").c_str(), 0755);  // a directory is not a file
    const std::string base = folder.path() + "/";
    EXPECT_EQ(find_ignoring_case(base, "ksfo.zeb"), base + "KSFO.ZEB");
    EXPECT_EQ(find_ignoring_case(base, "KSFO.ZEB"), base + "KSFO.ZEB");
    EXPECT_EQ(find_ignoring_case(base, "remove.lst"), std::nullopt);
    EXPECT_EQ(existing_or_given(base + "new.bgl"), base + "new.bgl");
}

TEST(Files, WriterBuffersSeeksAndTruncates) {
    testing::TempFolder folder;
    FileWriter w;
    w.open(folder.file("out.bin"), FileWriter::Mode::create);
    Bytes big(300 * 1024, 0xAB);
    w.write(big);
    w.write_byte(1);
    EXPECT_EQ(w.position(), big.size() + 1);
    w.seek(0);
    w.write_byte(7);
    w.close();
    Bytes got = folder.read("out.bin");
    ASSERT_EQ(got.size(), big.size() + 1);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got.back(), 1);

    w.open(folder.file("out.bin"), FileWriter::Mode::update);
    EXPECT_EQ(w.position(), big.size() + 1);
    w.truncate(10);
    w.close();
    EXPECT_EQ(folder.read("out.bin").size(), 10u);
}

TEST(Files, RepeatedWritesPutEveryCopyInPlace) {
    testing::TempFolder folder;
    Bytes row(8193 * 10 + 1);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7);
    FileWriter w;
    w.open(folder.file("rows.bin"), FileWriter::Mode::create);
    w.write_byte(0xEE);
    w.write_repeated(row, 2000);  // beyond one gathered write of IOV_MAX copies
    w.write_repeated(Bytes{1, 2}, 3);
    EXPECT_EQ(w.position(), 1 + row.size() * 2000 + 6);
    w.close();
    Bytes got = folder.read("rows.bin");
    ASSERT_EQ(got.size(), 1 + row.size() * 2000 + 6);
    EXPECT_EQ(got[0], 0xEE);
    for (std::size_t copy = 0; copy < 2000; ++copy)
        ASSERT_TRUE(std::equal(row.begin(), row.end(), got.begin() + 1 + static_cast<long>(copy * row.size())));
    EXPECT_EQ(Bytes(got.end() - 6, got.end()), (Bytes{1, 2, 1, 2, 1, 2}));

    FileWriter full;
    full.open("/dev/full", FileWriter::Mode::create);
    EXPECT_THROW(full.write_repeated(row, 10), FileError);
}

TEST(Files, AFileThatCannotBeCreatedThrowsNamingIt) {
    FileWriter w;
    try {
        w.open("/nonexistent/dir/out.bgl", FileWriter::Mode::create);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "/nonexistent/dir/out.bgl");
        EXPECT_EQ(e.reason(), "cannot be opened for writing: No such file or directory");
        EXPECT_EQ(std::string(e.what()), e.path() + ": " + e.reason());
    }
}

TEST(Files, AFullDiskIsReported) {
    FileWriter w;
    w.open("/dev/full", FileWriter::Mode::create);
    w.write(Bytes(10, 0));
    EXPECT_THROW(w.close(), FileError);
}

TEST(Files, ReaderReturnsShortOnlyAtTheEnd) {
    testing::TempFolder folder;
    folder.write("in.bin", Bytes(100000, 5));
    FileReader r;
    ASSERT_TRUE(r.open(folder.file("in.bin")));
    Bytes buf(70000);
    EXPECT_EQ(r.read(buf), 70000u);
    EXPECT_EQ(r.read(buf), 30000u);
    EXPECT_EQ(r.read(buf), 0u);
    EXPECT_FALSE(r.open(folder.path()));
}

// Every program opens its inputs here: only an ordinary file, never waiting
// on a pipe without a writer, and the reason when it cannot.
TEST(Files, OnlyOrdinaryFilesAreOpenedForReading) {
    testing::TempFolder folder;
    folder.write_text("file", "abc");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("file", folder.file("link").c_str()), 0);
    const struct {
        std::string path;
        std::optional<std::string> content;  // none when refused
        std::string reason;
    } cases[] = {
        {folder.file("file"), "abc", ""},
        {folder.file("link"), "abc", ""},
        {folder.file("absent"), std::nullopt, "No such file or directory"},
        {folder.path(), std::nullopt, "Is a directory"},
        {folder.file("pipe"), std::nullopt, "not an ordinary file"},
        {"/dev/null", std::nullopt, "not an ordinary file"},
    };
    for (const auto& c : cases) {
        ReadFailure failure;
        EXPECT_EQ(read_ordinary_file(c.path, failure), c.content) << c.path;
        EXPECT_EQ(failure.reason, c.reason) << c.path;
        FileReader reader;
        EXPECT_EQ(reader.open(c.path), c.content.has_value()) << c.path;
        EXPECT_EQ(reader.failure(), c.reason) << c.path;
    }
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

TEST(Folder, ListsTheEntriesOfANameInAnyCaseAsTheyAreNotWhatTheyPointAt) {
    testing::TempFolder temp;
    temp.write_text("t-ZEB1.bgl", "x");
    temp.write_text("T-zeb1.bgl", "x");
    temp.write_text("T-zeb3.bgl", "x");
    ASSERT_EQ(::symlink("/nowhere", temp.file("T-ZEB1.BGL").c_str()), 0);
    Folder folder;
    folder.open(temp.path());
    const std::vector<FolderEntry> found = folder.matching("t-zeb1.bgl");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "T-ZEB1.BGL");
    EXPECT_TRUE(S_ISLNK(found[0].status.st_mode));
    EXPECT_EQ(found[1].name, "T-zeb1.bgl");
    EXPECT_EQ(found[2].name, "t-ZEB1.bgl");
    EXPECT_TRUE(S_ISREG(found[2].status.st_mode));
}

// The names are read once; each lookup takes the entries' status anew.
TEST(Folder, AnswersEveryLookupFromOneReadingOfItsNames) {
    testing::TempFolder temp;
    temp.write_text("A.bgl", "x");
    temp.write_text("a.BGL", "x");
    ASSERT_EQ(::mkdir(temp.file("remove.LST").c_str(), 0755), 0);
    temp.write_text("Remove.lst", "x");
    Folder folder;
    folder.open(temp.path());
    ASSERT_EQ(folder.matching("a.bgl").size(), 2u);

    ASSERT_EQ(::unlink(temp.file("a.BGL").c_str()), 0);  // gone since: left out
    temp.write_text("a.bgl", "x");                        // the name itself: seen
    temp.write_text("A.Bgl", "x");                        // a new case variant: not seen
    std::vector<std::string> names;
    for (const FolderEntry& e : folder.matching("a.bgl")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.bgl", "a.bgl"}));

    // The name itself when it is a file, else the first match that is no folder.
    EXPECT_EQ(folder.find_ignoring_case("remove.lst"), temp.path() + "/Remove.lst");
    EXPECT_EQ(folder.find_ignoring_case("a.bgl"), temp.path() + "/a.bgl");
    EXPECT_EQ(folder.find_ignoring_case("b.bgl"), std::nullopt);
}

TEST(Folder, CreatesUniqueFilesThatNeverReplaceAnExistingName) {
    testing::TempFolder temp;
    Folder folder;
    folder.open(temp.path());
    std::string first, second;
    const int a = folder.create_unique(first, "out");
    const int b = folder.create_unique(second, "out");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 14u);  // short whatever the output's name
    EXPECT_EQ(temp.snapshot(), (std::map<std::string, Bytes>{{first, {}}, {second, {}}}));
    ::close(a);
    ::close(b);

    const int unnamed = folder.create_unnamed("scratch");
    ASSERT_GE(unnamed, 0);
    EXPECT_EQ(::write(unnamed, "abc", 3), 3);
    EXPECT_EQ(temp.snapshot().size(), 2u);  // nothing new with a name
    ::close(unnamed);
}

TEST(Folder, ItsLockIsHeldByOneOpeningAtATime) {
    testing::TempFolder temp;
    auto first = std::make_unique<Folder>();
    Folder second;
    first->open(temp.path());
    second.open(temp.path() + "/");
    int waited = 0;
    first->lock([&] { ++waited; });
    EXPECT_EQ(waited, 0);
    // The lock goes once the second opening says it waits (or, should it
    // never say so, after ten seconds, and the test fails).
    std::promise<void> waiting;
    std::future<void> said = waiting.get_future();
    std::thread release([&] {
        said.wait_for(std::chrono::seconds(10));
        first.reset();  // closing the folder lets the lock go
    });
    second.lock([&] {
        ++waited;
        waiting.set_value();
    });
    release.join();
    EXPECT_EQ(waited, 1);
}

}  // namespace
}  // namespace zeb
