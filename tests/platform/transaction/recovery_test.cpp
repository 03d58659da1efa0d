#include "platform/transaction/recovery.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/transaction/final_step.hpp"
#include "platform/transaction/step_plan.hpp"
#include "tests/support/test_support.hpp"

namespace zeb {
namespace {

using testing::TempFolder;
using Snapshot = std::map<std::string, Bytes>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Names with the journal's own separators and escape, a lone "-", and
// bytes beyond ASCII come back as they went; every journal cut short is
// no whole journal, nor one with a line changed.
TEST(StepJournal, HoldsAnyNameAndIsWholeOnlyToItsEnd) {
    StepPlan plan;
    plan.actions = {
        {StepAction::Kind::set_aside, "a b\nc%d", "", "$zeb00000000-aaaaaa.tmp"},
        {StepAction::Kind::replace, "-", "$zeb00000000-bbbbbb.tmp", ""},
        {StepAction::Kind::replace, "\xC3\xA9t\xC3\xA9-zeb1.bgl", "$zeb00000000-cccccc.tmp", "$zeb00000000-dddddd.tmp"},
        {StepAction::Kind::delete_if_allowed, "x\t-zeb2.bgl", "", ""},
    };
    const std::string whole = journal_text(plan);
    const std::optional<StepPlan> read = parse_journal(whole);
    ASSERT_TRUE(read.has_value()) << whole;
    EXPECT_EQ(journal_text(*read), whole);
    ASSERT_EQ(read->actions.size(), 4u);
    EXPECT_EQ(read->actions[0].name, "a b\nc%d");
    EXPECT_EQ(read->actions[1].name, "-");
    EXPECT_TRUE(read->actions[1].aside.empty());
    EXPECT_FALSE(read->undoing);
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(parse_journal(std::string_view(whole).substr(0, cut)).has_value()) << cut;
    std::string other_count = whole;
    other_count.replace(other_count.find("end 4"), 5, "end 3");
    EXPECT_FALSE(parse_journal(other_count).has_value());

    const std::optional<StepPlan> undoing = parse_journal(whole + "undo\n");
    ASSERT_TRUE(undoing.has_value());
    EXPECT_TRUE(undoing->undoing);
    EXPECT_FALSE(parse_journal(whole + "undo\nundo\n").has_value());
}

// A folder as a killed step leaves it: A-zeb1 renamed (its old file under
// its second name), A-zeb3 new and not yet renamed, A-zeb4 a new name, and
// A-zeb2 to delete.
struct Stopped {
    TempFolder folder;
    Snapshot old_files, new_files;
    Stopped() {
        folder.write_text("A-zeb1.bgl", "new 1");
        folder.write_text("$zeb00000000-aside1.tmp", "old 1");
        folder.write_text("A-zeb3.bgl", "old 3");
        folder.write_text("$zeb00000000-temp03.tmp", "new 3");
        folder.write_text("$zeb00000000-aside3.tmp", "");
        folder.write_text("$zeb00000000-temp04.tmp", "new 4");
        folder.write_text("A-zeb2.bgl", "old 2");
        StepPlan plan;
        plan.actions = {
            {StepAction::Kind::replace, "A-zeb1.bgl", "$zeb00000000-temp01.tmp", "$zeb00000000-aside1.tmp"},
            {StepAction::Kind::replace, "A-zeb3.bgl", "$zeb00000000-temp03.tmp", "$zeb00000000-aside3.tmp"},
            {StepAction::Kind::replace, "A-zeb4.bgl", "$zeb00000000-temp04.tmp", ""},
            {StepAction::Kind::delete_if_allowed, "A-zeb2.bgl", "", ""},
        };
        folder.write_text(kStepJournalName, journal_text(plan));
        old_files = {{"A-zeb1.bgl", text("old 1")}, {"A-zeb3.bgl", text("old 3")}, {"A-zeb2.bgl", text("old 2")}};
        new_files = {{"A-zeb1.bgl", text("new 1")}, {"A-zeb3.bgl", text("new 3")}, {"A-zeb4.bgl", text("new 4")}};
    }
    Recovery recover(bool may_change = true) const {
        Folder f;
        f.open(folder.path());
        return recover_stopped_step(f, may_change);
    }
};

TEST(Recovery, FinishesAStoppedStep) {
    Stopped s;
    const Recovery r = s.recover();
    EXPECT_EQ(r.outcome, Recovery::Outcome::finished);
    EXPECT_TRUE(r.line.starts_with("finished the final step of a run stopped in folder ")) << r.line;
    EXPECT_EQ(s.folder.snapshot(), s.new_files);
    EXPECT_LE(r.notice.size(), 49u);
    // Once done, a start finds nothing.
    EXPECT_EQ(s.recover().outcome, Recovery::Outcome::nothing);
}

// A removal stopped in its step is finished as a removal, and said so: no
// new file was to be placed.
TEST(Recovery, FinishesAStoppedRemovalInItsOwnWords) {
    TempFolder folder;
    folder.write_text("$zeb00000000-aside1.tmp", "old 1");
    folder.write_text("P-zeb3.bgl", "old 3");
    folder.write_text("$zeb00000000-aside3.tmp", "");
    folder.write_text("other.txt", "kept");
    StepPlan plan;
    plan.actions = {
        {StepAction::Kind::set_aside, "P-zeb1.bgl", "", "$zeb00000000-aside1.tmp"},
        {StepAction::Kind::set_aside, "P-zeb3.bgl", "", "$zeb00000000-aside3.tmp"},
    };
    folder.write_text(kStepJournalName, journal_text(plan));
    Folder f;
    f.open(folder.path());
    const Recovery r = recover_stopped_step(f, true);
    EXPECT_EQ(r.outcome, Recovery::Outcome::finished);
    EXPECT_TRUE(r.line.ends_with(": the files it removed are gone")) << r.line;
    EXPECT_EQ(folder.snapshot(), (Snapshot{{"other.txt", text("kept")}}));
}

// A dry run, and a folder that may not be written, change nothing and say
// the step waits; the stale-temporary clean-up then keeps every name the
// journal holds, the last copy of A-zeb1's old file among them.
TEST(Recovery, WaitsWhereItMayNotChangeTheFolder) {
    Stopped s;
    const Snapshot before = s.folder.snapshot();
    const Recovery dry = s.recover(false);
    EXPECT_EQ(dry.outcome, Recovery::Outcome::waits);
    EXPECT_TRUE(dry.line.ends_with("; a run would finish that step first")) << dry.line;
    EXPECT_EQ(s.folder.snapshot(), before);

    Folder f;
    f.open(s.folder.path());
    f.lock([] {});
    s.folder.write_text("$zebffffffff-stale0.tmp", "a killed run's");
    EXPECT_EQ(remove_stale_temporaries(f), 1u);
    EXPECT_EQ(s.folder.snapshot(), before);

    const int fd = ::open(s.folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    int flags = FS_IMMUTABLE_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system or user cannot make a folder immutable";
    }
    const Recovery r = s.recover();
    flags = 0;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(r.outcome, Recovery::Outcome::waits);
    EXPECT_TRUE(r.line.ends_with("the step waits to be finished, and nothing was changed")) << r.line;
    EXPECT_EQ(s.folder.snapshot(), before);
}

// A step that cannot be finished (a folder now stands where A-zeb4 goes)
// is undone: the old files are back, the new ones and the journal gone.
TEST(Recovery, UndoesAStepThatCannotBeFinished) {
    Stopped s;
    ASSERT_EQ(::mkdir(s.folder.file("A-zeb4.bgl").c_str(), 0755), 0);
    s.folder.write_text("A-zeb4.bgl/theirs", "x");
    const Recovery r = s.recover();
    EXPECT_EQ(r.outcome, Recovery::Outcome::undone) << r.line;
    EXPECT_TRUE(r.line.ends_with(": its old files are back")) << r.line;
    EXPECT_NE(r.line.find("(A-zeb4.bgl: "), std::string::npos) << r.line;
    EXPECT_EQ(s.folder.snapshot(), s.old_files);
    EXPECT_EQ(s.recover().outcome, Recovery::Outcome::nothing);
}

// Stopped after an old file got its second name and before it lost its
// first: undoing drops the second name, and the file keeps its own.
TEST(Recovery, UndoingAnAsideThatKeptItsNameDropsTheSecondName) {
    TempFolder folder;
    folder.write_text("a-ZEB1.BGL", "old 1");
    ASSERT_EQ(::link(folder.file("a-ZEB1.BGL").c_str(), folder.file("$zeb00000000-aaaaaa.tmp").c_str()), 0);
    folder.write_text(kStepJournalName, "zebstep 1\naside a-ZEB1.BGL $zeb00000000-aaaaaa.tmp\nend 1\nundo\n");
    Folder f;
    f.open(folder.path());
    EXPECT_EQ(recover_stopped_step(f).outcome, Recovery::Outcome::undone);
    EXPECT_EQ(folder.snapshot(), (Snapshot{{"a-ZEB1.BGL", text("old 1")}}));
}

// A journal that cannot be read may name the last copy of a file: it
// stays, and so does every temporary beside it.
TEST(Recovery, AJournalThatCannotBeReadKeepsEveryTemporary) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file(kStepJournalName).c_str(), 0755), 0);
    folder.write_text("$zeb00000000-aaaaaa.tmp", "old 1");
    Folder f;
    f.open(folder.path());
    f.lock([] {});
    const Recovery r = recover_stopped_step(f);
    EXPECT_EQ(r.outcome, Recovery::Outcome::stuck) << r.line;
    EXPECT_EQ(remove_stale_temporaries(f), 0u);
    EXPECT_EQ(folder.snapshot(), (Snapshot{{"$zeb00000000-aaaaaa.tmp", text("old 1")}}));
}

TEST(Recovery, AJournalCutShortWhileWrittenIsRemovedAndNothingElse) {
    TempFolder folder;
    folder.write_text("A-zeb1.bgl", "old 1");
    folder.write_text("$zeb00000000-temp01.tmp", "new 1");
    folder.write_text(kStepJournalName, "zebstep 1\nreplace $zeb00000000-temp01.tmp A-zeb1.bgl -\n");
    Folder f;
    f.open(folder.path());
    EXPECT_EQ(recover_stopped_step(f).outcome, Recovery::Outcome::nothing);
    EXPECT_EQ(folder.snapshot(), (Snapshot{{"A-zeb1.bgl", text("old 1")}, {"$zeb00000000-temp01.tmp", text("new 1")}}));
}

// The installer's removal: every file goes (every case variant), or, when
// one may not, none does.
TEST(FinalStepRemoval, AllGoOrNone) {
    for (const bool one_protected : {false, true}) {
        SCOPED_TRACE(one_protected ? "one read-only" : "all free");
        TempFolder folder;
        for (const char* name : {"P-zeb1.bgl", "P-ZEB3.BGL", "p-zeb3.bgl", "P-zeb4.bgl"}) folder.write_text(name, name);
        if (one_protected) {
            ASSERT_EQ(::chmod(folder.file("P-zeb4.bgl").c_str(), 0444), 0);
        }
        const Snapshot before = folder.snapshot();
        Folder f;
        f.open(folder.path());
        f.lock([] {});
        FinalStep step(f, run_temporary_prefix("P"));
        for (const char* name : {"P-zeb1.bgl", "P-zeb3.bgl", "P-zeb4.bgl"}) step.remove(folder.path() + "/" + name);
        if (one_protected) {
            EXPECT_THROW(step.commit(), FileError);
            EXPECT_EQ(folder.snapshot(), before);
        } else {
            step.commit();
            EXPECT_EQ(folder.snapshot(), Snapshot{});
        }
    }
}

}  // namespace
}  // namespace zeb
