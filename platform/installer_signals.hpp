// The installer's answer to a signal: it keeps the terminal and runs another
// program in it, so a signal that ends the installation must not end it at
// once. From catch_ending_signals() on, SIGINT, SIGTERM, SIGHUP and SIGQUIT
// (those not ignored from the start) no longer end the program: the first one
// is kept as ending_signal(), each is passed on to the child named by
// pass_signals_to(), and each interrupts a blocking read or wait (EINTR), so
// that the program waits for its child, gives the terminal back, reports and
// then ends by the first signal (end_by_ending_signal()). SIGTSTP (unless
// ignored) is kept as a request to suspend while the program holds the
// terminal in its own mode (take_suspend_request()); while a child runs
// beside it (StopsWithChild), it stops the program and its child alike,
// whether the terminal's suspend key sent it to both or kill(1) to the
// program alone, and a SIGCONT that continues the program continues the
// child. SIGPIPE is ignored: a closed output stops nothing. Calling it again
// changes nothing.
#pragma once

#include "platform/signals.hpp"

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
// When a signal ended the installation: the program ends by it (the first
// that came, should more follow). Returns otherwise.
void end_by_ending_signal();

class StopsWithChild {
public:
    StopsWithChild();
    ~StopsWithChild();
    StopsWithChild(const StopsWithChild&) = delete;
    StopsWithChild& operator=(const StopsWithChild&) = delete;
};

}  // namespace zeb
