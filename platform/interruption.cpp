#include "platform/interruption.hpp"

#include <csignal>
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
