// A run's answer to a signal, for the converter and the tools that write
// files: SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary files noted
// here, print one line on standard error and end the program by that same
// signal (signals.hpp). Once a run has marked itself complete (its files are
// in place) a signal no longer cuts it: the run goes on to the end of its
// report, and end_by_late_signal() then says the signal came and ends the
// program by it. A signal that was ignored when the program started (nohup,
// a shell's background job, trap '' INT) stays ignored. SIGPIPE is ignored,
// so a report nobody reads cannot stop a run, and so is SIGXFSZ, so that a
// file beyond the user's size limit fails to be written as on a full disk.
// Should the program have to end without its own clean-up (std::terminate:
// memory too short even to raise an exception), the temporaries go too, one
// line says so, and the status is the program's own for memory that runs
// out.
//
// A signal handler can reach only process-wide state, so this is the one
// place that keeps some: the folder's descriptor and the names of the
// temporaries alive. Until install_signal_handlers() is called (a test that
// runs a conversion in its own process) noting names does nothing else.
#pragma once

#include <string>

#include "platform/signals.hpp"

namespace zeb {

// The program's name starts the handlers' line; last_resort_status ends a
// program that cannot go on without its own clean-up.
void install_signal_handlers(const char* program, int last_resort_status);
// The same for a tool, before it reads: a closed pipe still ends it at once,
// as it ends any filter, and the line is "TOOL: SIGNAL: stopped", followed by
// "; " and what_stays unless that is null. Should the tool have to end
// without its own clean-up, it says "TOOL: ran out of memory; nothing was
// written" and ends with status 2, as when memory runs out where it can
// still tell (tool_main.hpp).
void install_tool_signal_handlers(const char* tool, const char* what_stays);

// A temporary file of the folder open as folder_fd, to be removed should a
// signal end the run; forgotten once it is renamed or removed.
void note_temporary(int folder_fd, const std::string& name);
void forget_temporary(int folder_fd, const std::string& name);

// From here on a signal finds the run's files in place and does not cut it.
void mark_run_complete();
// When a signal came after mark_run_complete(): one line on standard error,
// "PROGRAM: SIGNAL came when " and what_was_done, and the program ends by
// that signal. Returns when none came.
void end_by_late_signal(const char* what_was_done);

}  // namespace zeb
