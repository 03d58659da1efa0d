// Ending a run on a signal without leaving anything behind. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove the temporary files noted here, print one line
// on standard error and end the program with 128 + the signal's number. Once
// a run has marked itself complete (its files are in place) a signal no
// longer ends it: the run ends as it would have, with its own status and its
// report flushed, and tell_late_signal() then says the signal came. A signal that was ignored
// when the program started (nohup, a shell's background job, trap '' INT)
// stays ignored. SIGPIPE is ignored, so a report nobody reads cannot stop a
// run, and so is SIGXFSZ, so that a file beyond the user's size limit fails
// to be written as on a full disk. Should the program have to end without
// its own clean-up (std::terminate: memory too short even to raise an
// exception), the temporaries go too, one line says so, and the status is 1.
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

// From here on a signal finds the run's files in place and does not stop it.
void mark_run_complete();
// When a signal came after mark_run_complete(): one line on standard error,
// "PROGRAM: SIGNAL came when " and what_was_done.
void tell_late_signal(const char* what_was_done);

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

// The other way to meet a signal, for a program that keeps the terminal and
// runs another program in it (the installer). From catch_ending_signals()
// on, SIGINT, SIGTERM, SIGHUP and SIGQUIT (those not ignored from the start)
// no longer end the program: the first one is kept as ending_signal(),
// each is passed on to the child named by pass_signals_to(), and each
// interrupts a blocking read or wait (EINTR), so that the program waits for
// its child, gives the terminal back, reports and then ends with 128 + the
// number. SIGTSTP (unless ignored) is kept as a request to suspend while the
// program holds the terminal in its own mode (take_suspend_request()); while
// a child runs beside it in the terminal's foreground group
// (StopsWithChild), it stops the program as usual, so that Ctrl-Z stops both
// and fg resumes both. SIGPIPE is ignored: a closed output stops nothing.
// Calling it again changes nothing.
namespace zeb {

void catch_ending_signals();
int ending_signal();
void pass_signals_to(int child_pid);  // 0: no child
bool take_suspend_request();
// Stops the program as the terminal's suspend key would, unless SIGTSTP was
// ignored from the start; returns once it is continued.
void suspend_program();
// Whether the signal was ignored when catch_ending_signals() was first called.
bool ignored_at_start(int signal);

class StopsWithChild {
public:
    StopsWithChild();
    ~StopsWithChild();
    StopsWithChild(const StopsWithChild&) = delete;
    StopsWithChild& operator=(const StopsWithChild&) = delete;
};

// Holds back the signals that catch_ending_signals() catches while it lives.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
    // The mask as it was before, for a child to start with.
    const sigset_t& before() const { return before_; }

private:
    sigset_t before_;
};

}  // namespace zeb
