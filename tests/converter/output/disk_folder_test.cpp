#include <gtest/gtest.h>

#include <vector>

#include "converter/output/counting_folder.hpp"
#include "converter/output/output_sink.hpp"
#include "tests/support/memory_folder.hpp"
#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

using testing::MemorySink;
using testing::TempFolder;

// An output that keeps its bytes and the size of every write.
class RecordingSink final : public MemorySink {
public:
    explicit RecordingSink(Bytes* bytes) : MemorySink("out", bytes) {}
    void write(std::span<const std::uint8_t> data) override {
        writes.push_back(data.size());
        MemorySink::write(data);
    }
    std::vector<std::size_t> writes;
};

Bytes pattern(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i % 251);
    return out;
}

struct CopyCase {
    std::size_t size;
    std::vector<std::size_t> writes;
};

class ScratchCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ScratchCopy, ReachesTheOutputWholeInReadsOf64000) {
    TempFolder folder;
    auto disk = make_disk_folder();
    auto scratch = disk->scratch(folder.file("$temp.fil"));
    scratch->create();
    const Bytes content = pattern(GetParam().size);
    scratch->write(content);
    scratch->close();

    Bytes file;
    RecordingSink out(&file);
    scratch->copy_to(out);
    EXPECT_EQ(file, content);
    EXPECT_EQ(out.writes, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScratchCopy,
                         ::testing::Values(CopyCase{0, {}}, CopyCase{5, {5}}, CopyCase{64000, {64000}},
                                           CopyCase{64001, {64000, 1}}, CopyCase{128000, {64000, 64000}}));

TEST(DiskScratch, CreatingAgainEmptiesItAndItStaysOnDisk) {
    TempFolder folder;
    auto disk = make_disk_folder();
    auto scratch = disk->scratch(folder.file("$temp.fil"));
    scratch->create();
    scratch->write(pattern(100));
    scratch->close();
    scratch->create();
    scratch->write(Bytes{7, 8, 9});
    scratch->close();

    Bytes file;
    MemorySink out("out", &file);
    scratch->copy_to(out);
    EXPECT_EQ(file, (Bytes{7, 8, 9}));
    EXPECT_EQ(scratch->size(), 3u);
    EXPECT_EQ(folder.read("$temp.fil"), (Bytes{7, 8, 9}));
}

TEST(DiskOutputFile, AppearsOnlyWhenFinished) {
    TempFolder folder;
    auto disk = make_disk_folder();
    {
        auto file = disk->create(folder.file("A-zeb3.bgl"));
        file->write(Bytes(200, 1));
        EXPECT_FALSE(folder.exists("A-zeb3.bgl"));
        file->seek(0);
        file->write(Bytes{3, 3});
        file->finish();
    }
    Bytes expected(200, 1);
    expected[0] = expected[1] = 3;
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{"A-zeb3.bgl", expected}}));
}

TEST(DiskOutputFile, AnUnfinishedFileLeavesTheFolderAsItWas) {
    TempFolder folder;
    folder.write("A-zeb4.bgl", Bytes{1, 2, 3});
    const auto before = folder.snapshot();
    auto disk = make_disk_folder();
    {
        auto file = disk->create(folder.file("A-zeb4.bgl"));
        file->write(Bytes(500, 9));
    }
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(DiskOutputFile, ReplacesAnExistingFileWhoseNameDiffersInCase) {
    TempFolder folder;
    folder.write("KSFO-ZEB1.BGL", Bytes(300, 5));
    auto disk = make_disk_folder();
    auto file = disk->create(folder.file("KSFO-zeb1.bgl"));
    file->write(Bytes{1, 2});
    file->finish();
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{"KSFO-ZEB1.BGL", Bytes{1, 2}}}));
}

TEST(DiskOutputFile, ReopenedFileIsRolledBackUnlessFinished) {
    TempFolder folder;
    Bytes original = pattern(200);
    folder.write("A-zeb1.bgl", original);
    auto disk = make_disk_folder();
    {
        auto file = disk->reopen_for_append(folder.file("A-zeb1.bgl"));
        EXPECT_EQ(file->position(), 200u);
        file->write(Bytes(50, 4));
        file->seek(0);
        file->write(Bytes(128, 0));
    }
    EXPECT_EQ(folder.read("A-zeb1.bgl"), original);

    {
        auto file = disk->reopen_for_append(folder.file("A-zeb1.bgl"));
        file->write(Bytes{4, 4});
        file->finish();
    }
    original.insert(original.end(), {4, 4});
    EXPECT_EQ(folder.read("A-zeb1.bgl"), original);
}

TEST(CountingFolder, KeepsTheExtentOfEachFinishedFile) {
    CountingFolder folder;
    auto file = folder.create("A-zeb3.bgl");
    file->seek(1128);
    file->write(Bytes(10));
    file->seek(128);
    file->write(Bytes(5));
    file->finish();
    auto again = folder.reopen_for_append("A-zeb3.bgl");
    EXPECT_EQ(again->position(), 1138u);
    again->skip(62);
    again->finish();
    ASSERT_EQ(folder.sizes().size(), 1u);
    EXPECT_EQ(folder.sizes()[0].second, 1200u);
}

TEST(CountingFolder, RefusesAFileBeyondWhatA32BitOffsetCanReach) {
    CountingFolder folder;
    auto file = folder.create("A-zeb1.bgl");
    file->skip(kMaxBglFileSize);
    EXPECT_THROW(file->write_byte(0), OutputTooLarge);
}

}  // namespace
}  // namespace zeb
