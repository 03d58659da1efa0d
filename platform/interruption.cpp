#include "platform/interruption.hpp"

#include <csignal>
#include <exception>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zeb {

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kNameSize = 64;

struct Slot {
    volatile sig_atomic_t used;
    int folder_fd;
    char name[kNameSize];
};

// Process-wide by necessity: the handler sees nothing else.
Slot g_slots[kSlots];
volatile sig_atomic_t g_complete = 0;
volatile sig_atomic_t g_late_signal = 0;
char g_program[64] = "zeb2bgl";

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void write_text(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t put = ::write(2, text, left);
        if (put <= 0) return;
        text += put;
        left -= static_cast<std::size_t>(put);
    }
}

const char* signal_name(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGQUIT: return "SIGQUIT";
    default: return "SIGHUP";
    }
}

extern "C" void end_on_signal(int signal) {
    if (g_complete) {
        // The run is done but for its last words: it ends as it would have,
        // its report flushed, and says so then.
        if (!g_late_signal) g_late_signal = signal;
        return;
    }
    write_text(g_program);
    write_text(": ");
    write_text(signal_name(signal));
    for (Slot& slot : g_slots) {
        if (slot.used) ::unlinkat(slot.folder_fd, slot.name, 0);
    }
    write_text(": stopped; the folder was left as it was\n");
    ::_exit(128 + signal);
}

// The last resort when the program cannot go on (memory so short that an
// exception cannot even be raised, one raised where none may be): the
// temporaries go as on a signal, one line says so, and the status is 1.
[[noreturn]] void end_on_terminate() {
    for (Slot& slot : g_slots) {
        if (slot.used) ::unlinkat(slot.folder_fd, slot.name, 0);
    }
    write_text(g_program);
    write_text(g_complete ? ": ran out of memory or another resource after its files were in place\n"
                          : ": ran out of memory or another resource; the folder was left as it was\n");
    ::_exit(1);
}

sigset_t handled_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kHandled) sigaddset(&set, s);
    return set;
}

}  // namespace

bool ignored_from_the_start(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

void install_signal_handlers(const char* program) {
    std::strncpy(g_program, program, sizeof g_program - 1);
    std::set_terminate(end_on_terminate);
    std::signal(SIGPIPE, SIG_IGN);
    // A write beyond the user's file-size limit then fails as on a full
    // disk, and the run cleans up after itself instead of being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    action.sa_mask = handled_set();
    // Once the run is complete the handler returns, and a write of the
    // report it interrupted goes on.
    action.sa_flags = SA_RESTART;
    for (int s : kHandled) {
        if (!ignored_from_the_start(s)) sigaction(s, &action, nullptr);
    }
}

void note_temporary(int folder_fd, const std::string& name) {
    SignalsHeld held;
    for (Slot& slot : g_slots) {
        if (slot.used || name.size() >= kNameSize) continue;
        slot.folder_fd = folder_fd;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.used = 1;
        return;
    }
}

void forget_temporary(int folder_fd, const std::string& name) {
    SignalsHeld held;
    for (Slot& slot : g_slots) {
        if (slot.used && slot.folder_fd == folder_fd && name == slot.name) slot.used = 0;
    }
}

void mark_run_complete() { g_complete = 1; }

void tell_late_signal(const char* what_was_done) {
    if (!g_late_signal) return;
    write_text(g_program);
    write_text(": ");
    write_text(signal_name(g_late_signal));
    write_text(" came when ");
    write_text(what_was_done);
    write_text("\n");
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = handled_set();
    held_ = sigprocmask(SIG_BLOCK, &set, &before_) == 0;
}

SignalsHeld::~SignalsHeld() {
    // The mask as it was: a hold within a hold keeps the outer one.
    if (held_) sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace zeb

namespace zeb {

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Process-wide by necessity, as above.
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
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read or wait returns
    sigaction(signal, &action, nullptr);
}

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEnding) sigaddset(&set, s);
    return set;
}

}  // namespace

void catch_ending_signals() {
    if (g_caught) return;
    g_caught = 1;
    sigemptyset(&g_ignored_at_start);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE}) {
        if (ignored_from_the_start(s)) sigaddset(&g_ignored_at_start, s);
    }
    for (int s : kEnding) {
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
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &before);
    ::kill(::getpid(), SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    g_suspend_requested = 0;
    if (g_caught) catch_with(SIGTSTP, note_suspend_request);
}

StopsWithChild::StopsWithChild() {
    if (g_caught && !ignored_at_start(SIGTSTP)) std::signal(SIGTSTP, SIG_DFL);
}

StopsWithChild::~StopsWithChild() {
    if (g_caught && !ignored_at_start(SIGTSTP)) catch_with(SIGTSTP, note_suspend_request);
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace zeb
