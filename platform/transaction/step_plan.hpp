// The plan of a folder's final step, and its journal. Before its first link
// or rename the step writes the plan to the journal "$zebstep.jnl" in the
// folder, synced, and syncs the folder; it removes the journal once done.
// A run killed in between leaves the journal, and the next start under the
// folder's lock finishes the step from it (roll forward) or, where that
// cannot be done, puts the old files back (roll back): see recovery.hpp.
//
// Each action below can be carried out, or undone, again and again: what it
// does next is read from the folder as it finds it, so that a run killed
// while finishing or undoing a step leaves work the next start completes.
// The names an action needs (a temporary, a name set aside) are made before
// the journal is written, so the journal names every file the step may
// hold a copy in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace zeb {

inline constexpr const char* kStepJournalName = "$zebstep.jnl";

struct StepAction {
    enum class Kind {
        // The file name goes aside, to the name aside (a stale case
        // variant of a new file's name, a file that must go): gone once
        // the step is done, back under its name when undone.
        set_aside,
        // The whole new file temp takes the name; the old file of that name,
        // if any (aside is then not empty), keeps the second name aside (or
        // is moved there where the folder has no hard links) until the step
        // is done.
        replace,
        // The file name and its case variants go once every new file is in
        // place, unless the user protected them; nothing undoes it.
        delete_if_allowed,
    };
    Kind kind;
    std::string name;
    std::string temp;   // replace only
    std::string aside;  // set_aside, and replace of an existing file
};

struct StepPlan {
    std::vector<StepAction> actions;
    // The step is being undone: a start finds it so when the run (or a
    // start before it) could not finish it and began putting it back.
    bool undoing = false;
};

// The journal's text, and the plan it holds: nothing when the text is not
// a whole journal (a run killed while writing it had changed no name yet).
std::string journal_text(const StepPlan& plan);
std::optional<StepPlan> parse_journal(std::string_view text);

// Writes the journal, synced, the folder synced too; a journal that is
// there already is refused. Throws FileError naming the folder.
void write_journal(const Folder& folder, const StepPlan& plan);
// Marks the journal as being undone, synced. False when it cannot.
bool mark_undoing(const Folder& folder);
// Syncs the folder and removes the journal. False with errno when it cannot.
bool remove_journal(const Folder& folder);

// What a start finds: no journal; one that is not whole (text holds it);
// or the plan.
struct FoundJournal {
    bool present = false;
    std::optional<StepPlan> plan;
    int read_error = 0;  // errno when it could not be read
};
FoundJournal find_journal(const Folder& folder);

// Carries the action out. A deletion the user protected stays, and its line
// ("NAME: REASON; it stays") goes to kept. Returns 0 or the errno of the
// call that failed; failed_name then names the file.
int carry_out(const Folder& folder, const StepAction& action, std::vector<std::string>* kept, std::string& failed_name);
// The two halves of a replacement (and set_old_aside of a set_aside):
// the old file set aside, then the new file renamed into place.
int set_old_aside(const Folder& folder, const StepAction& action);
int rename_new_file(const Folder& folder, const StepAction& action);
// Undoes the plan, the last action first. The first done actions are known
// to have been carried out (a live step knows it; a start does not): their
// old files must come back. Returns 0 or the errno of the first call that
// failed; failed_name then names the file.
int undo_plan(const Folder& folder, const StepPlan& plan, std::string& failed_name, std::size_t done = 0);
// Once the step is done: the names set aside go.
void drop_asides(const Folder& folder, const StepPlan& plan);

// Every name a plan holds a file under (temporaries, names set aside).
std::vector<std::string> names_of_the_run(const StepPlan& plan);

}  // namespace zeb
