#include "platform/signals.hpp"

#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace zeb {

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    return set;
}

bool is_ending_signal(int signal) {
    for (int s : kEndingSignals) {
        if (s == signal) return true;
    }
    return false;
}

const char* ending_signal_name(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGQUIT: return "SIGQUIT";
    default: return "SIGHUP";
    }
}

bool ignored_from_the_start(int signal) {
    struct sigaction now {};
    return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN;
}

void end_by_signal(int signal) {
    if (signal == SIGQUIT) {
        const struct rlimit no_core = {0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    // To this thread: delivered before raise returns.
    std::raise(signal);
    // Not reached but when the signal could not end the process.
    ::_exit(128 + signal);
}

void write_to_standard_error(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t put = ::write(2, text, left);
        if (put <= 0) return;
        text += put;
        left -= static_cast<std::size_t>(put);
    }
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = ending_signal_set();
    held_ = sigprocmask(SIG_BLOCK, &set, &before_) == 0;
}

SignalsHeld::~SignalsHeld() {
    if (held_) sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace zeb
