// What every program shares about the signals that end a run (Ctrl-C,
// Ctrl-\, kill, a terminal hung up): their one set, holding them back while
// a step must not be cut, and ending the program by one of them once its
// clean-up is done, so that a shell waiting for it knows the user
// interrupted it. The converter's handling (interruption.hpp) and the
// installer's (installer_signals.hpp) build on this.
#pragma once

#include <csignal>

namespace zeb {

inline constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
sigset_t ending_signal_set();
bool is_ending_signal(int signal);
// "SIGINT", "SIGQUIT", "SIGTERM" or "SIGHUP".
const char* ending_signal_name(int signal);

// Whether the signal is ignored now, as the process was started with it
// before any handler of ours is installed.
bool ignored_from_the_start(int signal);

// Ends the process by signal: its default action restored, the signal let
// through and raised again. A SIGQUIT switches core dumps off first: the
// clean-up is done and no core is wanted. Safe in a signal handler.
[[noreturn]] void end_by_signal(int signal);

// Writes text to standard error with write(2) alone: safe in a signal
// handler; a write that fails is given up.
void write_to_standard_error(const char* text);

// What the converter had done when a signal that came after its files were
// in place ended it: "zeb2bgl: SIGNAL came when " and this is its last
// line, which tells the installer that the package is installed.
inline constexpr const char kInstallationComplete[] = "the installation was complete";

// Holds back the ending signals while it lives: one that comes meanwhile is
// handled when it ends. A hold within a hold keeps the outer one.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    // The mask as it was before, for a child to start with.
    const sigset_t& before() const { return before_; }

private:
    sigset_t before_;
    bool held_;
};

}  // namespace zeb
