// The checking run that proves a package whole before any file is touched,
// and the thread that runs it beside the real run.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <exception>
#include <optional>
#include <pthread.h>
#include <string>

#include "converter/conversion.hpp"
#include "converter/driver/run_end.hpp"
#include "converter/exit_status.hpp"
#include "platform/files.hpp"

namespace zeb {

// What the checking run found: how it ended short of its end, if it did,
// and whatever could not even be told, raised again where the run began.
// A stop of the format's limits passes: the real run stops at the same
// place, and everything it reads before that has been checked.
struct CheckOutcome {
    std::optional<RunEnd> end;
    std::exception_ptr unexpected;

    bool passed() const { return !unexpected && (!end || end->kind == RunEnd::stop); }
};

// The checking run of the package that reader reads, into folder: one that
// only counts, or that also finds what the disk would refuse.
CheckOutcome check_conversion(BinaryReader& reader, const ExclusionLists& exclusions, OutputFolder& folder,
                              const std::string& base, const std::string& package_name);

// The checking run: the whole conversion into a folder that only counts and
// finds what the disk would refuse, so that a damaged package or a
// protected file is refused before any file is created, replaced or
// deleted.
CheckOutcome check_package(FileReader package_file, const ExclusionLists& exclusions, const Folder& folder,
                           const std::string& base, const std::string& package_name);

// What the checking thread hands to the real run while both go on: once,
// that the check has ended and whether it passed. The rest of the check's
// outcome is read only after the thread has been joined.
class CheckVerdict {
public:
    void publish(bool passed) {
        passed_ = passed;
        ended_.store(true, std::memory_order_release);
    }
    // Never wait.
    bool passed() const { return ended_.load(std::memory_order_acquire) && passed_; }
    bool failed() const { return ended_.load(std::memory_order_acquire) && !passed_; }

private:
    bool passed_ = false;
    std::atomic<bool> ended_{false};
};

// The checking run beside the real one, on a thread of its own with its own
// reading of the package. The thread takes no signals: they stay with the
// real run and its clean-up. When no thread can be started (a limit on the
// processes or the memory of the user), the check runs here, first, and the
// real run after it, with the same outputs and messages.
class CheckBeside {
public:
    CheckBeside(FileReader package_file, const ExclusionLists& exclusions, const Folder& folder,
                const std::string& base, const std::string& package_name)
        : file_(std::move(package_file)), exclusions_(exclusions), folder_(folder), base_(base),
          package_name_(package_name) {
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        pthread_attr_t attributes;
        const bool started = pthread_attr_init(&attributes) == 0 &&
                             pthread_attr_setstacksize(&attributes, kCheckingStackSize) == 0 &&
                             pthread_create(&thread_, &attributes, &CheckBeside::run_check, this) == 0;
        pthread_attr_destroy(&attributes);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (started)
            joinable_ = true;
        else
            check();
    }
    ~CheckBeside() { join(); }
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;

    const CheckVerdict& verdict() const { return verdict_; }

    const CheckOutcome& wait() {
        join();
        if (outcome_.unexpected) std::rethrow_exception(outcome_.unexpected);
        return outcome_;
    }

private:
    // The checking run's own stack: what the conversion's deepest calls
    // need (under 128 KiB; 64 KiB is too little) twice over, not the 8 MiB
    // a thread gets by default: under a limit on the address space (ulimit
    // -v) the thread's stack is what a run that fits without the thread
    // may lack once the thread starts.
    static constexpr std::size_t kCheckingStackSize = 256 << 10;

    static void* run_check(void* self) {
        static_cast<CheckBeside*>(self)->check();
        return nullptr;
    }
    void join() {
        if (joinable_) pthread_join(thread_, nullptr);
        joinable_ = false;
    }

    void check() {
        outcome_ = check_package(std::move(file_), exclusions_, folder_, base_, package_name_);
        verdict_.publish(outcome_.passed());
    }

    FileReader file_;
    const ExclusionLists& exclusions_;
    const Folder& folder_;
    const std::string base_, package_name_;
    CheckOutcome outcome_;
    CheckVerdict verdict_;
    pthread_t thread_{};
    bool joinable_ = false;
};

}  // namespace zeb
