// The final step of a run's transaction in a folder: the one short moment in
// which names change. Everything the run made waits until then in files of
// its own, under unique temporary names in the folder; the step then
// 1. makes every new file whole on the disk with the permission bits of the
//    file it replaces, and checks again what the user's folder allows;
// 2. makes or empties the scratch file "$temp.fil";
// 3. renames the new files into place, each old file kept under a second
//    name of the run until every new file is in place (moved aside where the
//    folder has no hard links), stale case variants of the names set aside
//    too, and the files that must go set aside as well;
// 4. deletes the files that may go (a protected one stays, and kept() says
//    so), then the second names and what was set aside.
// A rename or set-aside that fails in 3 puts back what the step had
// changed and throws FileError, or PartlyInstalled when it cannot. Under the
// folder's lock (Folder::lock), which keeps out every other run.
//
// The converter hands over its new BGL files and its -zeb2 deletions; the
// installer's removal of a package hands over deletions only (remove()):
// all of them go, or none, in one step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "platform/transaction/step_plan.hpp"

namespace zeb {

// The start of the names of the temporaries of a run of the package with
// that base name: "$zeb", eight hex digits of the base name (without regard
// to case, as the outputs are found) and "-". A killed run's temporaries
// keep it, so that the package's next run can tell them.
std::string run_temporary_prefix(const std::string& base);
// The same pattern for any program's temporaries: start, eight hex digits
// of the name (FNV-1a; ASCII letters folded when without_case) and "-".
std::string hashed_temporary_prefix(const char* start, std::string_view name, bool without_case);

// Removes the temporaries that killed runs left in the folder: ordinary
// files whose names are such a prefix, six letters and ".tmp", of any
// package. Only under the folder's lock, which keeps out every live run;
// without one it removes nothing. A name that the journal of a stopped step
// still holds stays. Returns how many it removed.
std::size_t remove_stale_temporaries(const Folder& folder);

// The final step failed part-way and could not put every old file back:
// some outputs are new, others old (each file whole).
class PartlyInstalled : public FileError {
public:
    using FileError::FileError;
};

class FinalStep {
public:
    // The folder, open and locked; the names the step makes for itself
    // begin with the prefix.
    FinalStep(const Folder& folder, std::string temporary_prefix);
    ~FinalStep();
    FinalStep(const FinalStep&) = delete;
    FinalStep& operator=(const FinalStep&) = delete;

    // A new file, written whole to the temporary temp of the folder and
    // open as fd (both the step's from now on: closed, and removed unless
    // renamed), takes the name of path's leaf, found in the folder without
    // regard to case; path names it in messages.
    void replace(std::string path, std::string temp, int fd);
    // A file to delete (every case variant) that the user may protect: one
    // that is protected, or whose deletion fails, stays, and kept() says so.
    void remove_if_allowed(std::string path);
    // A file to delete (every case variant) that goes with the rest of the
    // step, or the step fails and nothing changes.
    void remove(std::string path);
    // The scratch file "$temp.fil" at path, made or emptied by the step.
    void leave_empty(std::string path);

    // Runs the step; at most once.
    void commit();
    // Called before each rename of a new file with the name it takes: a
    // test stands in for another process there.
    void before_rename(std::function<void(const std::string&)> call) { before_rename_ = std::move(call); }
    // The files to delete that stayed, one line each ("NAME: REASON; it
    // stays"), once commit() has run.
    const std::vector<std::string>& kept() const { return kept_; }

    struct Replacement;

private:
    void settle_new_files();
    void check_again() const;
    void make_plan();
    void write_plan();
    void carry_out_renames();
    void delete_what_may_go();
    void finish();
    [[noreturn]] void fail(const std::string& path, const std::string& reason);
    void discard() noexcept;

    const Folder& folder_;
    std::string temporary_prefix_;
    std::vector<std::unique_ptr<Replacement>> replacements_;
    std::vector<std::string> removals_if_allowed_;
    std::vector<std::string> removals_;
    std::optional<std::string> scratch_name_;
    StepPlan plan_;
    std::vector<std::string> action_paths_;     // the path each action is for, in messages
    std::vector<Replacement*> action_owners_;   // the new file an action makes way for; none for a removal
    std::size_t actions_done_ = 0;
    bool journaled_ = false;
    std::vector<std::string> kept_;
    std::function<void(const std::string&)> before_rename_;
};

}  // namespace zeb
