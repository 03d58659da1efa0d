#include "platform/transaction/recovery.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/interruption.hpp"
#include "platform/transaction/step_plan.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

Recovery said(Recovery::Outcome outcome, std::string line) { return {outcome, std::move(line)}; }

}  // namespace

std::string folder_as_named(const Folder& folder) {
    if (folder.path().empty()) return "the current folder";
    std::string path = folder.path();
    if (path.size() > 1) path.pop_back();
    return "folder " + path;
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
                                                             ": its new files are in place");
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
