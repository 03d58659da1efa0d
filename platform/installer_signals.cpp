#include "platform/installer_signals.hpp"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace zeb {

namespace {

// Process-wide by necessity: the handlers see nothing else.
volatile sig_atomic_t g_ending_signal = 0;
volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_suspend_requested = 0;
volatile sig_atomic_t g_caught = 0;
sigset_t g_ignored_at_start;

extern "C" void note_ending_signal(int signal) {
    if (g_ending_signal == 0) g_ending_signal = signal;
    if (g_child > 0) ::kill(static_cast<pid_t>(g_child), signal);
}

extern "C" void note_suspend_request(int) { g_suspend_requested = 1; }

void catch_with(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // One handler at a time: two signals pending at once are handled in the
    // order the system delivers them, not the later one inside the first.
    action.sa_mask = ending_signal_set();
    action.sa_flags = 0;  // no SA_RESTART: a blocking read or wait returns
    sigaction(signal, &action, nullptr);
}

// Stops this process by SIGTSTP's own default action (so that the shell
// says "Stopped" as for any program) and returns once it is continued.
// Safe in a signal handler.
void stop_here() {
    struct sigaction default_action {}, before {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGTSTP, &default_action, &before);
    sigset_t stop, mask_before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &mask_before);
    std::raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    sigaction(SIGTSTP, &before, nullptr);
}

// SIGTSTP while a child runs: the child stops too (it has it already when
// the terminal's suspend key sent it to the whole group; a second one
// changes nothing), and goes on when this process is continued.
extern "C" void stop_with_child(int) {
    const int saved_errno = errno;
    const pid_t child = static_cast<pid_t>(g_child);
    if (child > 0) ::kill(child, SIGTSTP);
    stop_here();
    if (child > 0 && g_child == child) ::kill(child, SIGCONT);
    errno = saved_errno;
}

}  // namespace

void catch_ending_signals() {
    if (g_caught) return;
    g_caught = 1;
    sigemptyset(&g_ignored_at_start);
    for (int s : kEndingSignals) {
        if (ignored_from_the_start(s)) sigaddset(&g_ignored_at_start, s);
    }
    for (int s : {SIGTSTP, SIGPIPE}) {
        if (ignored_from_the_start(s)) sigaddset(&g_ignored_at_start, s);
    }
    for (int s : kEndingSignals) {
        if (!ignored_at_start(s)) catch_with(s, note_ending_signal);
    }
    if (!ignored_at_start(SIGTSTP)) catch_with(SIGTSTP, note_suspend_request);
    std::signal(SIGPIPE, SIG_IGN);
}

int ending_signal() { return g_ending_signal; }

void pass_signals_to(int child_pid) { g_child = child_pid; }

bool take_suspend_request() {
    if (!g_suspend_requested) return false;
    g_suspend_requested = 0;
    return true;
}

bool ignored_at_start(int signal) { return g_caught && sigismember(&g_ignored_at_start, signal) == 1; }

void suspend_program() {
    if (ignored_at_start(SIGTSTP)) return;
    stop_here();
    g_suspend_requested = 0;
}

void end_by_ending_signal() {
    if (g_ending_signal != 0) end_by_signal(g_ending_signal);
}

StopsWithChild::StopsWithChild() {
    if (g_caught && !ignored_at_start(SIGTSTP)) catch_with(SIGTSTP, stop_with_child);
}

StopsWithChild::~StopsWithChild() {
    if (g_caught && !ignored_at_start(SIGTSTP)) catch_with(SIGTSTP, note_suspend_request);
}

}  // namespace zeb
