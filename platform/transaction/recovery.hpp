// Every start that may change a folder (the converter of any package in it,
// the installer on its screen, --list, --batch and --remove) first looks for
// the journal of a final step that a killed run left (step_plan.hpp), under
// the folder's lock, and completes that step: it finishes it (every new file
// was whole on the disk before the journal was written), or, where a name
// cannot be changed, puts the old files back. Nothing a journal names is
// ever deleted before that, so no run ever deletes the last copy of a file.
#pragma once

#include <string>

#include "platform/files.hpp"

namespace zeb {

struct Recovery {
    enum class Outcome {
        nothing,   // no journal, or one cut short (no name had changed): removed
        finished,  // the new files are in place
        undone,    // the old files are back
        waits,     // left as it is: a dry run, or a folder that may not be written
        stuck,     // neither finished nor undone; the journal stays for the next start
    };
    Outcome outcome = Outcome::nothing;
    // One line for standard error, without the program's name and line end;
    // empty for nothing.
    std::string line;
    // The same in at most 49 characters, for the installer's notice row.
    std::string notice;
};

// Under the folder's lock. With may_change false (a dry run) it only says
// what a run would do.
Recovery recover_stopped_step(const Folder& folder, bool may_change = true);

// For a program that opens the folder for this alone (the installer, at
// its start): opens it, takes its lock (saying on standard error, once,
// that it waits while another run holds it), completes a stopped step,
// removes the temporaries killed runs left (remove_stale_temporaries), says
// so on standard error after the program's name, and lets the lock go.
// A folder that cannot be opened or locked has nothing to complete.
Recovery complete_stopped_step(const std::string& folder, const char* program);

// The folder as recovery's lines name it: "the current folder" or "folder PATH".
std::string folder_as_named(const Folder& folder);

}  // namespace zeb
