#include "converter/driver/zeb2bgl.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <pthread.h>
#include <thread>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

#include "converter/output/counting_folder.hpp"
#include "converter/output/disk_folder.hpp"
#include "platform/transaction/recovery.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "platform/version.hpp"

namespace zeb {

namespace {

void print_banner(Console& console) {
    console.print("\nZEB2BGL v1.14\n");  // the original's fixed text, whatever the package's version
    console.print("ZEB Format translator for Microsoft FS5\n");
    console.print("Linux edition: converts ZEB scenery packages into BGL scenery files\n");
    console.print("Freely distributable under the MIT licence; see zeb2bgl(1)\n");
}

std::string damaged_line(const std::string& package, const ReadingPlace& place, const std::string& problem) {
    return damaged_package_line(package, place, problem) + "\n";
}

// How a run ends for every exception that ends one: the kind, the exit
// status and the line that tells it. A stop is part of the report; the
// others are failures. A run out of resources and a bug of the program
// end the run at once.
struct RunEnd {
    enum Kind { stop, unwritable, damaged, resources, bug } kind;
    int status;
    std::string line;

    bool ends_at_once() const { return kind == resources || kind == bug; }
};

// The end of the run for the exception being handled; `place` is where a
// damaged package was being read. Any exception that no rule of the run
// throws is a bug of the program, said as one.
RunEnd end_of_run(const std::string& package_name, const ReadingPlace& place) {
    try {
        throw;
    } catch (const RunStopped& stop) {
        return {RunEnd::stop, stop.status, stop.message};
    } catch (const PartlyInstalled& e) {
        return {RunEnd::unwritable, kExitPartlyInstalled, format("%s\n", e.what())};
    } catch (const FileError& e) {
        // The package itself that cannot be read is a package that cannot be opened.
        const int status = e.path() == existing_or_given(package_name) ? kExitCannotOpenPackage : kExitCannotWrite;
        return {RunEnd::unwritable, status, format("%s\n", e.what())};
    } catch (const ExclusionFileTooLong& e) {
        return {RunEnd::damaged, kExitDamagedPackage, format("%s\n", e.what())};
    } catch (const Refusal& e) {
        return {RunEnd::damaged, kExitDamagedPackage, damaged_line(package_name, place, e.what())};
    } catch (const std::bad_alloc&) {
        return {RunEnd::resources, kExitUsageOrMemory, "Unable to allocate memory\n"};
    } catch (const std::system_error& e) {
        // Another resource of the system that ran out (a thread, a lock).
        return {RunEnd::resources, kExitUsageOrMemory, format("zeb2bgl: a resource ran out: %s\n", e.what())};
    } catch (const std::exception& e) {
        return {RunEnd::bug, kExitUsageOrMemory, format("zeb2bgl: internal error: %s\n", e.what())};
    } catch (...) {
        return {RunEnd::bug, kExitUsageOrMemory, "zeb2bgl: internal error\n"};
    }
}

bool open_package(FileReader& reader, const std::string& name) {
    return reader.open(existing_or_given(name));
}

// A console that knows whether its last text ended a line, so that a failure
// after the object pass's progress characters starts a line of its own.
class LineConsole final : public Console {
public:
    explicit LineConsole(Console& to) : to_(to) {}
    void write(std::string_view text) override {
        if (!text.empty()) at_line_start_ = text.back() == '\n';
        to_.write(text);
    }
    std::string flush() override { return to_.flush(); }
    void end_line() {
        if (!at_line_start_) write("\n");
    }
    void failure(const std::string& line) {
        end_line();
        write(line);
    }

private:
    Console& to_;
    bool at_line_start_ = true;
};

// Warnings, each on a line of its own: one after the progress characters
// ends their line of the report first (where both go to one place, under
// the installer or 2>&1, it would follow them on it).
class WarningConsole final : public Console {
public:
    WarningConsole(LineConsole& report, Console& to) : report_(report), to_(to) {}
    void write(std::string_view text) override {
        report_.end_line();
        to_.write(text);
    }

private:
    LineConsole& report_;
    Console& to_;
};

// Two package files whose names differ only in case would share their BGL
// files (the outputs are found without regard to case): neither is
// converted. One file under two such names (a link) is one package. The
// line names them all, the opened one first.
// The folder is the package's, held open by the run.
std::optional<std::string> package_clash(const Folder& folder, const std::string& package_name) {
    const PathParts parts = split_folder(existing_or_given(package_name));
    struct stat opened;
    if (::fstatat(folder.fd(), parts.leaf.c_str(), &opened, 0) != 0) return std::nullopt;
    std::vector<FolderEntry> packages = folder.matching(parts.leaf);
    std::string others;
    for (const FolderEntry& e : packages) {
        struct stat st;
        if (e.name == parts.leaf || ::fstatat(folder.fd(), e.name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_dev == opened.st_dev && st.st_ino == opened.st_ino) continue;
        others += (others.empty() ? "" : ", ") + parts.folder + e.name;
    }
    if (others.empty()) return std::nullopt;
    return format("%s%s: clashes with %s: package names that differ only in case would share their BGL files\n",
                  parts.folder.c_str(), parts.leaf.c_str(), others.c_str());
}

void announce_waiting() {
    std::fputs("zeb2bgl: another run is installing in this folder; waiting for it to end\n", stderr);
    std::fflush(stderr);
}

bool package_exists(const std::string& argument) {
    return file_exists(existing_or_given(base_name_of(argument) + ".zeb"));
}

constexpr const char* kDryRun = "--dry-run";

// --dry-run counts wherever it stands and is taken out of the arguments,
// unless a file of the folder has that name: in the package's place a
// package of that name wins, in a section's place a section of remove.lst of
// exactly that name (the installer passes every name as it stands).
bool take_dry_run(std::vector<std::string>& arguments) {
    bool dry_run = false;
    std::optional<bool> section_of_that_name;
    const auto is_a_section = [&] {
        if (!section_of_that_name)
            section_of_that_name = has_section_named(existing_or_given(kExclusionFileName), kDryRun);
        return *section_of_that_name;
    };
    for (std::size_t i = 1; i < arguments.size();) {
        if (arguments[i] == kDryRun && (i > 1 ? !is_a_section() : !package_exists(arguments[i]))) {
            dry_run = true;
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return dry_run;
}

// On standard error, whose text nothing depends on: section names that
// exclude nothing, so that a mistyped name or a missing list is not silent.
void warn_of_names_selecting_nothing(Console& warnings, const ExclusionLists& lists, const std::string& list_path) {
    const std::vector<std::string>& names = lists.names_selecting_nothing;
    if (names.empty()) return;
    if (lists.file_read) {
        for (const std::string& name : names)
            warnings.print("zeb2bgl: %s has no section %s; nothing is excluded for it\n", list_path.c_str(),
                           name.c_str());
        return;
    }
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    // Anything of that name (a folder, a dangling link) is a list that
    // cannot be read, not a missing one.
    struct stat st;
    if (::lstat(list_path.c_str(), &st) == 0)
        warnings.print("zeb2bgl: %s cannot be read; nothing is excluded for %s\n", list_path.c_str(), joined.c_str());
    else
        warnings.print("zeb2bgl: no %s in the current folder; nothing is excluded for %s\n", kExclusionFileName,
                       joined.c_str());
}

// A file to delete that stayed is no failure of the installation; it is
// said on standard error.
void warn_of_kept_files(Console& warnings, const std::vector<std::string>& kept) {
    for (const std::string& line : kept) warnings.print("zeb2bgl: %s\n", line.c_str());
}

const char* const kHelp =
    "Usage: zeb2bgl [--dry-run] PACKAGE [SECTION ...]\n"
    "Converts the scenery package PACKAGE.zeb into PACKAGE-zeb1.bgl,\n"
    "PACKAGE-zeb3.bgl and PACKAGE-zeb4.bgl beside it, leaving out the airports,\n"
    "VORs, NDBs and airport scenery that the named sections of remove.lst list.\n"
    "\n"
    "  --dry-run  convert with every message, but create, change and delete\n"
    "             nothing; show the size each file would have\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 converted, 1 usage or memory, 2 package cannot be opened,\n"
    "3 an output cannot be written, 4 damaged package, 5 too many objects,\n"
    "6 the final step failed and some files are new, others old.\n";

void print_dry_run_report(Console& console, const CountingFolder& folder) {
    console.print("\nDry run: nothing was created, changed or deleted.\n");
    for (const auto& [name, size] : folder.sizes())
        console.print("Would write %s (%llu bytes)\n", name.c_str(), static_cast<unsigned long long>(size));
    for (const std::string& name : folder.removed()) console.print("Would delete %s\n", name.c_str());
}

// What the checking run found, ready to be told.
struct CheckOutcome {
    bool passed = true;
    int status = kExitOk;
    std::string message;
    std::exception_ptr unexpected;  // anything else, raised again where the run began
};

// The checking run: the whole conversion into a folder that only counts and
// finds what the disk would refuse, so that a damaged package or a
// protected file is refused before any file is created, replaced or
// deleted.
CheckOutcome check_package(FileReader package_file, const ExclusionLists& exclusions, const Folder& folder,
                           const std::string& base, const std::string& package_name) {
    CheckOutcome outcome;
    BinaryReader reader(std::move(package_file));
    CountingFolder counting;
    CheckingFolder checking(counting, folder);
    NullConsole quiet;
    Conversion check(reader, exclusions, checking, quiet, quiet, base);
    try {
        run_passes(check);
    } catch (...) {
        try {
            const RunEnd end = end_of_run(package_name, check.place);
            // The real run stops at the same place as a stop of the format's
            // limits; everything it reads before that has been checked.
            if (end.kind != RunEnd::stop || end.status == kExitCannotWrite)
                outcome = {false, end.status, end.line, nullptr};
        } catch (...) {
            outcome = {false, kExitUsageOrMemory, "", std::current_exception()};
        }
    }
    return outcome;
}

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
        verdict_.publish(outcome_.passed);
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

// The real run's report and warnings, held back until the check beside it
// has passed (a package the check refuses shows nothing of the real run),
// then given out in the order in which they came: at the first write after
// the verdict, or by release() once the run has waited for the check.
class HeldStreams {
public:
    HeldStreams(Console& report, Console& warnings, const CheckVerdict& verdict)
        : report_(*this, report), warnings_(*this, warnings), verdict_(verdict) {}
    HeldStreams(const HeldStreams&) = delete;
    HeldStreams& operator=(const HeldStreams&) = delete;

    Console& report() { return report_; }
    Console& warnings() { return warnings_; }
    void release() {
        if (!holding_) return;
        holding_ = false;
        for (const auto& [to, text] : held_) to->write(text);
        held_.clear();
    }

private:
    class Side final : public Console {
    public:
        Side(HeldStreams& streams, Console& to) : streams_(streams), to_(to) {}
        void write(std::string_view text) override { streams_.write(to_, text); }

    private:
        HeldStreams& streams_;
        Console& to_;
    };

    void write(Console& to, std::string_view text) {
        if (holding_ && verdict_.passed()) release();
        if (!holding_) {
            to.write(text);
        } else if (!held_.empty() && held_.back().first == &to) {
            held_.back().second.append(text);
        } else {
            held_.emplace_back(&to, std::string(text));
        }
    }

    Side report_, warnings_;
    const CheckVerdict& verdict_;
    std::vector<std::pair<Console*, std::string>> held_;
    bool holding_ = true;
};

// Where a run stands once its package is open, its lists read and its
// folder held: what the dry run and the real run start from.
struct RunStart {
    LineConsole& console;
    Console& warnings;
    const std::string& base;
    const std::string& package_name;
    const ExclusionLists& exclusions;
    const Folder& folder;
    const std::string& temporary_prefix;
};

// --help and --version are taken only in the place of the package name, so
// that every command line of the original form keeps its meaning; and a
// package of that name, when there is one, is the package (the installer
// passes every package's name as it stands).
std::optional<int> answer_help_or_version(const std::vector<std::string>& arguments, Console& console) {
    if (arguments.size() < 2 || package_exists(arguments[1])) return std::nullopt;
    if (arguments[1] == "--help") {
        console.write(kHelp);
    } else if (arguments[1] == "--version") {
        console.print("zeb2bgl " ZEB_VERSION "\n");
    } else {
        return std::nullopt;
    }
    // The answer is all these do: one that cannot be written is a failure.
    const std::string failure = console.flush();
    if (failure.empty()) return kExitOk;
    std::fprintf(stderr, "zeb2bgl: cannot write to standard output: %s\n", failure.c_str());
    return kExitUsageOrMemory;
}

// The dry run: the whole conversion with every message, into a folder that
// only counts.
int dry_run_conversion(FileReader package_file, const RunStart& run) {
    BinaryReader reader(std::move(package_file));
    CountingFolder counting;
    CheckingFolder checking(counting, run.folder);
    LineConsole lines(run.console);
    Conversion check(reader, run.exclusions, checking, lines, run.warnings, run.base);
    try {
        run_passes(check);
    } catch (...) {
        const RunEnd end = end_of_run(run.package_name, check.place);
        if (end.kind == RunEnd::stop || end.kind == RunEnd::damaged)
            run.console.write(end.line);
        else
            lines.failure(end.line);
        return end.status;
    }
    print_dry_run_report(run.console, counting);
    warn_of_kept_files(run.warnings, checking.kept());
    return kExitOk;
}

// The real run, with the check beside it.
int checked_run(FileReader package_file, const RunStart& run) {
    FileReader again;
    if (!open_package(again, run.package_name)) {
        run.console.print("unable to open %s for reading\n", run.package_name.c_str());
        return kExitCannotOpenPackage;
    }
    // The check and the real run go on side by side. Every output of the
    // real run waits under a temporary name until the run reaches its end
    // state, and nothing is installed before the check has passed; a
    // failure, a refusal of the check or a signal before then leaves the
    // folder as it was.
    CheckBeside check(std::move(package_file), run.exclusions, run.folder, run.base, run.package_name);
    BinaryReader reader(std::move(again));
    DiskFolder disk(run.folder, run.temporary_prefix);
    HeldStreams held(run.console, run.warnings, check.verdict());
    LineConsole lines(held.report());
    Conversion real(reader, run.exclusions, disk, lines, held.warnings(), run.base);
    // How the real run ended, told only once the check has passed; a run
    // out of resources ends at once.
    std::optional<RunEnd> ended;
    try {
        // A check that ran first and refused leaves nothing to convert.
        if (!check.verdict().failed()) run_passes(real);
    } catch (...) {
        ended = end_of_run(run.package_name, real.place);
        if (ended->ends_at_once()) throw;
    }
    const CheckOutcome& checked = check.wait();
    if (!checked.passed) {
        // The real run's temporaries go with it.
        run.console.write(checked.message);
        return checked.status;
    }
    held.release();
    try {
        // A failure here; a refusal only of a package that changed since
        // it was checked.
        if (ended && ended->kind != RunEnd::stop) {
            lines.failure(ended->line);
            return ended->status;
        }
        // The end state of a stop at the object grid's limit: the
        // airports and beacons are installed.
        if (!ended || ended->status != kExitCannotWrite) {
            disk.commit();
            warn_of_kept_files(run.warnings, disk.kept());
        }
        if (ended) {
            lines.write(ended->line);
            return ended->status;
        }
    } catch (...) {
        const RunEnd end = end_of_run(run.package_name, real.place);
        if (end.kind != RunEnd::unwritable) throw;
        lines.failure(end.line);
        return end.status;
    }
    return kExitOk;
}

}  // namespace

std::string base_name_of(const std::string& argument) {
    const std::size_t component = argument.find_last_of("/\\");
    const std::size_t dot = argument.find('.', component == std::string::npos ? 0 : component + 1);
    return dot == std::string::npos ? argument : argument.substr(0, dot);
}

int run_zeb2bgl(const std::vector<std::string>& command_line, Console& report, Console& warnings_out) {
    // A failure line or a warning after the object pass's progress
    // characters, from wherever it comes, starts a line of its own.
    LineConsole console(report);
    WarningConsole warnings(console, warnings_out);
    std::vector<std::string> arguments = command_line;
    if (const std::optional<int> answered = answer_help_or_version(arguments, console)) return *answered;
    const bool dry_run = take_dry_run(arguments);
    print_banner(console);
    if (arguments.size() < 2) {
        console.print("Syntax: %s Packagename\n", arguments.empty() ? "zeb2bgl" : arguments[0].c_str());
        return kExitUsageOrMemory;
    }
    const std::string base = base_name_of(arguments[1]);
    console.print("Installing %s\n", base.c_str());

    const std::string package_name = base + ".zeb";
    try {
        // The outputs' folder, held open for the whole run; one run at a
        // time installs in it. Every check of the run looks its names up in
        // one reading of them. Locked before the names are read, so that
        // they are those that an earlier run left, and before anything is
        // refused: a run stopped in its final step is completed first.
        Folder folder;
        bool folder_open = true;
        try {
            folder.open(split_folder(base).folder);
        } catch (const FileError&) {
            folder_open = false;
        }
        const std::string temporary_prefix = run_temporary_prefix(base);
        if (folder_open) {
            if (!dry_run) folder.lock(announce_waiting);
            const Recovery recovery = recover_stopped_step(folder, !dry_run);
            if (!recovery.line.empty()) warnings.print("zeb2bgl: %s\n", recovery.line.c_str());
            if (const std::size_t stale = dry_run ? 0 : remove_stale_temporaries(folder))
                warnings.print(stale == 1 ? "zeb2bgl: removed %zu temporary file that a stopped run left\n"
                                          : "zeb2bgl: removed %zu temporary files that stopped runs left\n",
                               stale);
        }
        FileReader package_file;
        if (!open_package(package_file, package_name)) {
            console.print("unable to open %s for reading\n", package_name.c_str());
            return kExitCannotOpenPackage;
        }
        if (!folder_open) {
            console.print("unable to open %s-zeb1.bgl for reading\n", base.c_str());
            return kExitCannotWrite;
        }
        if (auto clash = package_clash(folder, package_name)) {
            console.write(*clash);
            return kExitDamagedPackage;
        }
        const std::string list_path = split_folder(base).folder.empty()
                                          ? folder.find_ignoring_case(kExclusionFileName).value_or(kExclusionFileName)
                                          : existing_or_given(kExclusionFileName);
        const ExclusionLists exclusions = load_exclusion_lists(list_path, arguments);
        warn_of_names_selecting_nothing(warnings, exclusions, list_path);

        const RunStart start{console, warnings, base, package_name, exclusions, folder, temporary_prefix};
        return dry_run ? dry_run_conversion(std::move(package_file), start)
                       : checked_run(std::move(package_file), start);
    } catch (...) {
        // The folder itself could not be read or locked, remove.lst is too
        // long, or the run ran out of memory or another resource.
        const RunEnd end = end_of_run(package_name, ReadingPlace{});
        if (end.ends_at_once())
            console.failure(end.line);
        else
            console.write(end.line);
        return end.status;
    }
}

}  // namespace zeb
