// Ending a run on a signal without leaving anything behind. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove the temporary files noted here, print one line
// on standard error and end the program with 128 + the signal's number; once
// a run has marked itself complete, they end it with status 0 instead, since
// the folder then holds the complete installation. A signal that was ignored
// when the program started (nohup, a shell's background job, trap '' INT)
// stays ignored. SIGPIPE is ignored, so a report nobody reads cannot stop a
// run, and so is SIGXFSZ, so that a file beyond the user's size limit fails
// to be written as on a full disk.
//
// A signal handler can reach only process-wide state, so this is the one
// place that keeps some: the folder's descriptor and the names of the
// temporaries alive. Until install_signal_handlers() is called (a test that
// runs a conversion in its own process) noting names does nothing else.
#pragma once

#include <csignal>
#include <string>

namespace zeb {

// Whether the signal is ignored now, as the process was started with it
// before any handler of ours is installed.
bool ignored_from_the_start(int signal);

// The program's name starts the handlers' line.
void install_signal_handlers(const char* program);

// A temporary file of the folder open as folder_fd, to be removed should a
// signal end the run; forgotten once it is renamed or removed.
void note_temporary(int folder_fd, const std::string& name);
void forget_temporary(int folder_fd, const std::string& name);

// From here on a signal finds the installation complete.
void mark_run_complete();

// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT while it lives: a signal that comes
// meanwhile is handled when it ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
    bool held_;
};

}  // namespace zeb
