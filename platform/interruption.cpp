#include "platform/interruption.hpp"

#include <csignal>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <unistd.h>

#include "platform/program/exit_status.hpp"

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
char g_what_stays[64] = "the folder was left as it was";
volatile sig_atomic_t g_is_tool = 0;
int g_last_resort_status = tools::kToolUsageOrFile;

void remove_temporaries() {
    for (Slot& slot : g_slots) {
        if (slot.used) ::unlinkat(slot.folder_fd, slot.name, 0);
    }
}

extern "C" void end_on_signal(int signal) {
    if (g_complete) {
        // The run is done but for its last words: it goes on to the end of
        // its report, and ends by the signal then.
        if (!g_late_signal) g_late_signal = signal;
        return;
    }
    write_to_standard_error(g_program);
    write_to_standard_error(": ");
    write_to_standard_error(ending_signal_name(signal));
    remove_temporaries();
    write_to_standard_error(": stopped");
    if (g_what_stays[0]) {
        write_to_standard_error("; ");
        write_to_standard_error(g_what_stays);
    }
    write_to_standard_error("\n");
    end_by_signal(signal);
}

// Whether the program ends for a bug of its own: an exception that is no
// shortage of memory or of another resource of the system. With none at
// all, memory was so short that an exception could not even be raised.
bool ended_by_a_bug() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::system_error&) {
        return false;
    } catch (...) {
        return true;
    }
}

// The last resort when the program cannot go on (memory so short that an
// exception cannot even be raised, one raised where none may be): the
// temporaries go as on a signal, one line says so, and the program ends
// with its status for memory that runs out.
[[noreturn]] void end_on_terminate() {
    remove_temporaries();
    const bool bug = ended_by_a_bug();
    write_to_standard_error(g_program);
    if (g_is_tool) {
        // In the tools' words, with their status.
        write_to_standard_error(bug ? ": internal error; nothing was written\n"
                                    : ": ran out of memory; nothing was written\n");
        ::_exit(g_last_resort_status);
    }
    if (bug)
        write_to_standard_error(g_complete ? ": internal error after its files were in place\n"
                                           : ": internal error; the folder was left as it was\n");
    else
        write_to_standard_error(g_complete
                                    ? ": ran out of memory or another resource after its files were in place\n"
                                    : ": ran out of memory or another resource; the folder was left as it was\n");
    ::_exit(g_last_resort_status);
}

void handle_ending_signals(const char* program) {
    std::strncpy(g_program, program, sizeof g_program - 1);
    std::set_terminate(end_on_terminate);
    // A write beyond the user's file-size limit then fails as on a full
    // disk, and the run cleans up after itself instead of being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    action.sa_mask = ending_signal_set();
    // Once the run is complete the handler returns, and a write of the
    // report it interrupted goes on.
    action.sa_flags = SA_RESTART;
    for (int s : kEndingSignals) {
        if (!ignored_from_the_start(s)) sigaction(s, &action, nullptr);
    }
}

}  // namespace

void install_signal_handlers(const char* program, int last_resort_status) {
    g_last_resort_status = last_resort_status;
    handle_ending_signals(program);
    std::signal(SIGPIPE, SIG_IGN);
}

void install_tool_signal_handlers(const char* tool, const char* what_stays) {
    g_what_stays[0] = '\0';
    if (what_stays) std::strncpy(g_what_stays, what_stays, sizeof g_what_stays - 1);
    g_is_tool = 1;
    g_last_resort_status = tools::kToolUsageOrFile;
    handle_ending_signals(tool);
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

void end_by_late_signal(const char* what_was_done) {
    const int signal = g_late_signal;
    if (!signal) return;
    write_to_standard_error(g_program);
    write_to_standard_error(": ");
    write_to_standard_error(ending_signal_name(signal));
    write_to_standard_error(" came when ");
    write_to_standard_error(what_was_done);
    write_to_standard_error("\n");
    end_by_signal(signal);
}

}  // namespace zeb
