#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "converter/output/counting_folder.hpp"
#include "converter/output/disk_folder.hpp"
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

// The outputs' folder of a disk run, open as the driver opens it.
struct DiskRun {
    explicit DiskRun(const TempFolder& temp) { folder.open(temp.path()); }
    Folder folder;
    DiskFolder disk{folder};
};

// The folder's files apart from the run's temporaries.
std::map<std::string, Bytes> named_files(const TempFolder& folder) {
    auto files = folder.snapshot();
    std::erase_if(files, [](const auto& entry) { return entry.first.rfind("$zeb", 0) == 0; });
    return files;
}

class ScratchCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ScratchCopy, ReachesTheOutputWholeInReadsOf64000) {
    TempFolder folder;
    DiskRun run(folder);
    auto scratch = run.disk.scratch(folder.file("$temp.fil"));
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
                                           CopyCase{64001, {64000, 1}}, CopyCase{128000, {64000, 64000}}),
                         [](const ::testing::TestParamInfo<CopyCase>& case_info) {
                             return "bytes_" + testing::test_name_part(static_cast<long long>(case_info.param.size));
                         });

TEST(DiskScratch, IsPrivateAndCreatingAgainEmptiesIt) {
    TempFolder folder;
    DiskRun run(folder);
    auto scratch = run.disk.scratch(folder.file("$temp.fil"));
    scratch->create();
    scratch->write(pattern(100));
    scratch->close();
    scratch->create();
    scratch->write(Bytes{7, 8, 9});
    scratch->close();
    EXPECT_TRUE(folder.snapshot().empty());  // no name in the folder

    Bytes file;
    MemorySink out("out", &file);
    scratch->copy_to(out);
    EXPECT_EQ(file, (Bytes{7, 8, 9}));
    EXPECT_EQ(scratch->size(), 3u);
    run.disk.commit();
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{"$temp.fil", Bytes{}}}));
}

TEST(DiskOutputFile, TakesItsNameOnlyWhenTheRunCommits) {
    TempFolder folder;
    folder.write("A-zeb2.bgl", Bytes{2});
    folder.write("a-ZEB2.BGL", Bytes{2});
    DiskRun run(folder);
    auto file = run.disk.create(folder.file("A-zeb3.bgl"));
    file->write(Bytes(200, 1));
    file->seek(0);
    file->write(Bytes{3, 3});
    file->finish();
    run.disk.remove(folder.file("A-zeb2.bgl"));
    EXPECT_EQ(named_files(folder), (std::map<std::string, Bytes>{{"A-zeb2.bgl", {2}}, {"a-ZEB2.BGL", {2}}}));
    EXPECT_EQ(folder.snapshot().size(), 3u);  // and its temporary

    run.disk.commit();
    Bytes expected(200, 1);
    expected[0] = expected[1] = 3;
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{"A-zeb3.bgl", expected}}));
}

TEST(DiskOutputFile, AFolderThatDoesNotCommitIsLeftAsItWas) {
    TempFolder folder;
    folder.write("A-zeb4.bgl", Bytes{1, 2, 3});
    folder.write("A-zeb2.bgl", Bytes{2});
    const auto before = folder.snapshot();
    {
        DiskRun run(folder);
        auto done = run.disk.create(folder.file("A-zeb1.bgl"));
        done->write(Bytes(50, 1));
        done->finish();
        run.disk.remove(folder.file("A-zeb2.bgl"));
        auto file = run.disk.create(folder.file("A-zeb4.bgl"));
        file->write(Bytes(500, 9));
    }
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(DiskOutputFile, ReplacesOneCaseVariantKeepingItsModeAndDeletesTheOthers) {
    TempFolder folder;
    folder.write("KSFO-ZEB1.BGL", Bytes(300, 5));
    folder.write("ksfo-zeb1.bgl", Bytes(30, 5));
    ASSERT_EQ(::chmod(folder.file("KSFO-ZEB1.BGL").c_str(), 0640), 0);
    DiskRun run(folder);
    auto file = run.disk.create(folder.file("KSFO-zeb1.bgl"));
    file->write(Bytes{1, 2});
    file->finish();
    run.disk.commit();
    EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{"KSFO-ZEB1.BGL", Bytes{1, 2}}}));
    struct stat st;
    ASSERT_EQ(::stat(folder.file("KSFO-ZEB1.BGL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(DiskOutputFile, ALinkInTheOutputsPlaceIsReplacedAndItsTargetLeftAlone) {
    TempFolder outside, folder;
    outside.write("victim.txt", Bytes{9, 9});
    ASSERT_EQ(::symlink(outside.file("victim.txt").c_str(), folder.file("A-zeb1.bgl").c_str()), 0);
    DiskRun run(folder);
    auto file = run.disk.create(folder.file("A-zeb1.bgl"));
    file->write(Bytes{1});
    file->finish();
    run.disk.commit();
    EXPECT_EQ(outside.read("victim.txt"), (Bytes{9, 9}));
    struct stat st;
    ASSERT_EQ(::lstat(folder.file("A-zeb1.bgl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(folder.read("A-zeb1.bgl"), (Bytes{1}));
}

TEST(DiskOutputFile, ReopenedFileIsRolledBackUnlessFinished) {
    TempFolder folder;
    const Bytes original = pattern(200);
    DiskRun run(folder);
    {
        auto file = run.disk.create(folder.file("A-zeb1.bgl"));
        file->write(original);
        file->finish();
    }
    {
        auto file = run.disk.reopen_for_append(folder.file("A-zeb1.bgl"));
        EXPECT_EQ(file->position(), 200u);
        file->write(Bytes(50, 4));
        file->seek(0);
        file->write(Bytes(128, 0));
    }
    {
        auto file = run.disk.reopen_for_append(folder.file("A-zeb1.bgl"));
        EXPECT_EQ(file->position(), 200u);
        file->write(Bytes{4, 4});
        file->finish();
    }
    run.disk.commit();
    Bytes expected = original;
    expected.insert(expected.end(), {4, 4});
    EXPECT_EQ(folder.read("A-zeb1.bgl"), expected);
}

TEST(DiskFolder, RefusesWhatTheUserProtectedBeforeWritingAnything) {
    struct Case {
        const char* name;
        mode_t mode;
        const char* line;
    };
    const Case cases[] = {
        {"A-zeb1.bgl", 0444, "A-zeb1.bgl: cannot be replaced: it is read-only"},
        {"a-ZEB1.bgl", 0400, "A-zeb1.bgl: cannot be replaced: a-ZEB1.bgl is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(c.name, Bytes{1});
        ASSERT_EQ(::chmod(folder.file(c.name).c_str(), c.mode), 0);
        DiskRun run(folder);
        try {
            run.disk.create("A-zeb1.bgl");
            ADD_FAILURE() << "not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.line);
        }
        EXPECT_EQ(folder.snapshot(), (std::map<std::string, Bytes>{{c.name, Bytes{1}}}));
    }
}

// A protected file to delete stays and is said, in the checking run and on
// disk; its unprotected case variants go.
TEST(DiskFolder, AProtectedFileToDeleteStaysAndIsSaid) {
    TempFolder folder;
    folder.write("A-zeb2.bgl", Bytes{1});
    folder.write("a-ZEB2.bgl", Bytes{2});
    ASSERT_EQ(::chmod(folder.file("A-zeb2.bgl").c_str(), 0444), 0);
    const std::vector<std::string> kept = {"A-zeb2.bgl: cannot be deleted: it is read-only; it stays"};
    DiskRun run(folder);
    CountingFolder counting;
    CheckingFolder checking(counting, run.folder);
    checking.remove("A-zeb2.bgl");
    EXPECT_EQ(checking.kept(), kept);
    EXPECT_TRUE(counting.removed().empty());

    run.disk.remove("A-zeb2.bgl");
    auto file = run.disk.create("A-zeb1.bgl");
    file->write(Bytes{7});
    file->finish();
    run.disk.commit();
    EXPECT_EQ(run.disk.kept(), kept);
    EXPECT_EQ(named_files(folder), (std::map<std::string, Bytes>{{"A-zeb1.bgl", Bytes{7}}, {"A-zeb2.bgl", Bytes{1}}}));
}

// ---- the final step

// The run's three new files, each one byte: 1, 3 and 4.
void write_new_files(DiskRun& run, const TempFolder& folder) {
    for (const int n : {1, 3, 4}) {
        auto file = run.disk.create(folder.file("A-zeb" + std::to_string(n) + ".bgl"));
        file->write(Bytes{static_cast<std::uint8_t>(n)});
        file->finish();
    }
}

std::vector<std::string> run_names(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder.snapshot())
        if (name.rfind("$zeb", 0) == 0) names.push_back(name);
    return names;
}

// Another process puts a folder where the last output goes once the step
// has begun: the rename fails, and the step puts back the old files it had
// replaced and the case variant it had taken away.
// Also a new file that had no old one before it: it goes again.
TEST(DiskFinalStep, ARenameThatFailsPutsBackWhatTheStepChanged) {
    for (const bool old_zeb3 : {true, false}) {
        SCOPED_TRACE(old_zeb3 ? "A-zeb3.bgl replaced" : "A-zeb3.bgl new");
        TempFolder folder;
        folder.write("A-zeb1.bgl", Bytes{10});
        folder.write("a-ZEB1.BGL", Bytes{11});
        if (old_zeb3) folder.write("A-zeb3.bgl", Bytes{30});
        const auto before = folder.snapshot();
        {
            DiskRun run(folder);
            write_new_files(run, folder);
            run.disk.before_rename([&](const std::string& target) {
                if (target != "A-zeb4.bgl") return;
                ASSERT_EQ(::mkdir(folder.file(target).c_str(), 0755), 0);
                folder.write(target + "/theirs", Bytes{1});
            });
            try {
                run.disk.commit();
                ADD_FAILURE() << "the step did not fail";
            } catch (const PartlyInstalled& e) {
                ADD_FAILURE() << e.what();
            } catch (const FileError& e) {
                EXPECT_EQ(e.path(), folder.file("A-zeb4.bgl"));
                EXPECT_TRUE(e.reason().starts_with("cannot be renamed into place: ")) << e.what();
            }
        }
        EXPECT_EQ(named_files(folder), before);
        EXPECT_EQ(run_names(folder), std::vector<std::string>{});
    }
}

// A step that cannot put back what it changed says so apart.
TEST(DiskFinalStep, AStepThatCannotPutBackIsPartlyInstalled) {
    TempFolder folder;
    for (const char* name : {"A-zeb1.bgl", "A-zeb3.bgl", "A-zeb4.bgl"}) folder.write(name, Bytes{0});
    DiskRun run(folder);
    write_new_files(run, folder);
    run.disk.before_rename([&](const std::string& target) {
        // The files the run set aside, and its last new file, taken away.
        if (target == "A-zeb4.bgl")
            for (const std::string& name : run_names(folder)) ::unlink(folder.file(name).c_str());
    });
    EXPECT_THROW(run.disk.commit(), PartlyInstalled);
}

// The file system's own protections, which no permission bit shows, are
// found before anything is written; a -zeb2 so protected stays.
TEST(DiskFinalStep, AppendOnlyAndImmutableFilesAreFoundFirst) {
    TempFolder folder;
    const auto set_flags = [&](const std::string& name, int flags) {
        const int fd = ::open(folder.file(name).c_str(), O_RDONLY);
        const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return set;
    };
    folder.write("A-zeb4.bgl", Bytes{4});
    folder.write("A-zeb2.bgl", Bytes{2});
    folder.write("$temp.fil", Bytes{9});
    if (!set_flags("A-zeb4.bgl", FS_APPEND_FL)) GTEST_SKIP() << "no chattr +a here (root on ext4 is needed)";
    ASSERT_TRUE(set_flags("A-zeb2.bgl", FS_IMMUTABLE_FL));
    // The scratch file's name, which every run leaves empty, in the same words.
    for (const auto& [flags, protection] : {std::pair{FS_APPEND_FL, "append-only"}, std::pair{FS_IMMUTABLE_FL, "immutable"}}) {
        ASSERT_TRUE(set_flags("$temp.fil", flags));
        DiskRun run(folder);
        try {
            run.disk.scratch(folder.file("$temp.fil"));
            ADD_FAILURE() << "not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), std::string("cannot be emptied: it is ") + protection);
        }
        set_flags("$temp.fil", 0);
    }
    ::unlink(folder.file("$temp.fil").c_str());
    {
        DiskRun run(folder);
        try {
            run.disk.create(folder.file("A-zeb4.bgl"));
            ADD_FAILURE() << "not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), "cannot be replaced: it is append-only");
        }
        CountingFolder counting;
        CheckingFolder checking(counting, run.folder);
        checking.remove(folder.file("A-zeb2.bgl"));
        EXPECT_EQ(checking.kept(),
                  std::vector<std::string>{folder.file("A-zeb2.bgl") + ": cannot be deleted: it is immutable; it stays"});
    }
    set_flags("A-zeb4.bgl", 0);
    set_flags("A-zeb2.bgl", 0);
    EXPECT_EQ(named_files(folder), (std::map<std::string, Bytes>{{"A-zeb2.bgl", {2}}, {"A-zeb4.bgl", {4}}}));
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

// The dry run counts what the real run writes: both take a file of exactly
// the largest size and refuse one byte more. The disk file is sparse.
TEST(DiskFolder, TakesAFileOfTheLargestSizeLikeTheCountingFolderAndNoMore) {
    TempFolder temp;
    DiskRun run(temp);
    CountingFolder counting;
    for (OutputFolder* folder : std::initializer_list<OutputFolder*>{&run.disk, &counting}) {
        SCOPED_TRACE(folder == &counting ? "counting" : "disk");
        auto file = folder->create(temp.file("A-zeb1.bgl"));
        file->seek(static_cast<std::uint32_t>(kMaxBglFileSize - 1));
        EXPECT_NO_THROW(file->write_byte(1));
        EXPECT_EQ(file->position(), kMaxBglFileSize);
        EXPECT_THROW(file->write_byte(2), OutputTooLarge);
    }
}

}  // namespace
}  // namespace zeb
