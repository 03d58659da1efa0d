#include "platform/transaction/recovery.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/interruption.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/transaction/step_plan.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

Recovery said(Recovery::Outcome outcome, std::string line) {
    const char* notice = "";
    switch (outcome) {
    case Recovery::Outcome::nothing: break;
    case Recovery::Outcome::finished: notice = "finished the final step of a stopped run"; break;
    case Recovery::Outcome::undone: notice = "undid the final step of a stopped run"; break;
    case Recovery::Outcome::waits: notice = "a stopped run's final step waits here"; break;
    case Recovery::Outcome::stuck: notice = "a stopped run's final step cannot be completed"; break;
    }
    return {outcome, std::move(line), notice};
}

}  // namespace

Recovery complete_stopped_step(const std::string& path, const char* program) {
    Folder folder;
    Recovery recovery;
    try {
        folder.open(path);
        folder.lock([program] {
            std::fprintf(stderr, "%s: another run is installing in this folder; waiting for it to end\n", program);
            std::fflush(stderr);
        });
        recovery = recover_stopped_step(folder);
        if (!recovery.line.empty()) std::fprintf(stderr, "%s: %s\n", program, recovery.line.c_str());
        if (const std::size_t stale = remove_stale_temporaries(folder))
            std::fprintf(stderr, "%s: removed %zu temporary %s\n", program, stale,
                         stale == 1 ? "file that a stopped run left" : "files that stopped runs left");
        std::fflush(stderr);
    } catch (const FileError&) {
        return {};
    }
    return recovery;
}

std::string folder_as_named(const Folder& folder) {
    if (folder.path().empty()) return "the current folder";
    std::string path = folder.path();
    if (path.size() > 1) path.pop_back();
    return "folder " + path;
}

// A removal's step places no file: it only sets files aside.
bool places_new_files(const StepPlan& plan) {
    for (const StepAction& a : plan.actions)
        if (a.kind == StepAction::Kind::replace) return true;
    return false;
}

Recovery recover_stopped_step(const Folder& folder, bool may_change) {
    const FoundJournal found = find_journal(folder);
    if (!found.present) return {};
    const std::string where = folder_as_named(folder);
    const std::string stopped = "a run was stopped in its final step in " + where;
    if (found.read_error != 0)
        return said(Recovery::Outcome::stuck, stopped + ", and its journal " + kStepJournalName +
                                                  " cannot be read: " + error_text(found.read_error) + "; it stays");
    if (!may_change)
        return said(Recovery::Outcome::waits, stopped + "; a run would " +
                                                  (found.plan && found.plan->undoing ? "undo" : "finish") +
                                                  " that step first");
    if (::faccessat(folder.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return said(Recovery::Outcome::waits, stopped + ", which may not be written (" + error_text(errno) +
                                                  "): the step waits to be finished, and nothing was changed");
    SignalsHeld held;
    if (!found.plan) {
        // Cut short while it was written: no name had changed yet.
        ::unlinkat(folder.fd(), kStepJournalName, 0);
        return {};
    }
    const StepPlan& plan = *found.plan;
    std::string failed;
    int err = 0;
    if (!plan.undoing) {
        for (const StepAction& a : plan.actions)
            if ((err = carry_out(folder, a, nullptr, failed)) != 0) break;
        if (err == 0) {
            drop_asides(folder, plan);
            if (remove_journal(folder))
                return said(Recovery::Outcome::finished, "finished the final step of a run stopped in " + where +
                                                             (places_new_files(plan) ? ": its new files are in place"
                                                                                     : ": the files it removed are gone"));
            err = errno;
            failed = kStepJournalName;
        }
        if (!mark_undoing(folder)) {
            return said(Recovery::Outcome::stuck, "the final step of a run stopped in " + where +
                                                      " could not be finished (" + failed + ": " + error_text(err) +
                                                      "); its journal stays for the next start");
        }
    }
    std::string undo_failed;
    const int undo_err = undo_plan(folder, plan, undo_failed);
    if (undo_err == 0 && remove_journal(folder))
        return said(Recovery::Outcome::undone, "undid the final step of a run stopped in " + where +
                                                   (err ? " (" + failed + ": " + error_text(err) + ")" : std::string()) +
                                                   ": its old files are back");
    const int last = undo_err ? undo_err : errno;
    return said(Recovery::Outcome::stuck, "the final step of a run stopped in " + where +
                                              " could neither be finished nor undone (" +
                                              (undo_err ? undo_failed : std::string(kStepJournalName)) + ": " +
                                              error_text(last) + "); its journal stays for the next start");
}

}  // namespace zeb
