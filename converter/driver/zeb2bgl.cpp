#include "converter/driver/zeb2bgl.hpp"

#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

#include "converter/driver/check_run.hpp"
#include "converter/driver/held_streams.hpp"
#include "converter/driver/line_consoles.hpp"
#include "converter/driver/run_end.hpp"
#include "converter/output/counting_folder.hpp"
#include "converter/output/disk_folder.hpp"
#include "platform/transaction/recovery.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

void print_banner(Console& console) {
    console.print("\nZEB2BGL v1.14\n");  // the original's fixed text, whatever the package's version
    console.print("ZEB Format translator for Microsoft FS5\n");
    console.print("Linux edition: converts ZEB scenery packages into BGL scenery files\n");
    console.print("Freely distributable under the MIT licence; see zeb2bgl(1)\n");
}

// Opens the package, or the end of a run that cannot.
std::optional<RunEnd> open_package(FileReader& reader, const std::string& name) {
    if (reader.open(existing_or_given(name))) return std::nullopt;
    return package_unopened_end(name);
}

// Two package files whose names differ only in case would share their BGL
// files (the outputs are found without regard to case): neither is
// converted. One file under two such names (a link) is one package. The
// line names them all, the opened one first.
// The folder is the package's, held open by the run.
std::optional<RunEnd> package_clash(const Folder& folder, const std::string& package_name) {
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
    return RunEnd{RunEnd::damaged, kExitDamagedPackage,
                  format("%s%s: clashes with %s: package names that differ only in case would share their BGL "
                         "files\n",
                         parts.folder.c_str(), parts.leaf.c_str(), others.c_str())};
}

void announce_waiting() {
    std::fputs("zeb2bgl: another run is installing in this folder; waiting for it to end\n", stderr);
    std::fflush(stderr);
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

void print_dry_run_report(Console& console, const CountingFolder& folder) {
    console.print("\nDry run: nothing was created, changed or deleted.\n");
    for (const auto& [name, size] : folder.sizes())
        console.print("Would write %s (%llu bytes)\n", name.c_str(), static_cast<unsigned long long>(size));
    for (const std::string& name : folder.removed()) console.print("Would delete %s\n", name.c_str());
}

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

// The dry run: the whole conversion with every message, into a folder that
// only counts.
int dry_run_conversion(FileReader package_file, const RunStart& run) {
    BinaryReader reader(std::move(package_file));
    CountingFolder counting;
    CheckingFolder checking(counting, run.folder);
    Conversion check(reader, run.exclusions, checking, run.console, run.warnings, run.base);
    try {
        run_passes(check);
    } catch (...) {
        return tell_end(run.console, end_of_run(run.package_name, check.place));
    }
    print_dry_run_report(run.console, counting);
    warn_of_kept_files(run.warnings, checking.kept());
    return kExitOk;
}

// The real run, with the check beside it.
int checked_run(FileReader package_file, const RunStart& run) {
    FileReader again;
    if (const std::optional<RunEnd> unopened = open_package(again, run.package_name))
        return tell_end(run.console, *unopened);
    // The check and the real run go on side by side. Every output of the
    // real run waits under a temporary name until the run reaches its end
    // state, and nothing is installed before the check has passed; a
    // failure, a refusal of the check or a signal before then leaves the
    // folder as it was.
    CheckBeside check(std::move(package_file), run.exclusions, run.folder, run.base, run.package_name);
    BinaryReader reader(std::move(again));
    DiskFolder disk(run.folder, run.temporary_prefix);
    HeldStreams held(run.console, run.warnings, check.verdict());
    Conversion real(reader, run.exclusions, disk, held.report(), held.warnings(), run.base);
    // How the real run ended, told only once the check has passed; a run
    // out of resources ends at once.
    std::optional<RunEnd> ended;
    try {
        // A check that ran first and refused leaves nothing to convert.
        if (!check.verdict().failed()) run_passes(real);
    } catch (...) {
        ended = end_of_run(run.package_name, real.place, PackageChecked::yes);
        if (ended->ends_at_once()) throw;
    }
    const CheckOutcome& checked = check.wait();
    // The real run's temporaries go with it.
    if (!checked.passed()) return tell_end(run.console, *checked.end);
    // Every line of the real run is out from here on, and the report's
    // console knows where it stands.
    held.release();
    if (ended && ended->kind != RunEnd::stop) return tell_end(run.console, *ended);
    // The end state of the whole package, or of a stop at the format's
    // limits: the airports and beacons are installed.
    try {
        disk.commit();
    } catch (...) {
        const RunEnd end = end_of_run(run.package_name, real.place);
        if (end.ends_at_once()) throw;
        return tell_end(run.console, end);
    }
    warn_of_kept_files(run.warnings, disk.kept());
    return ended ? tell_end(run.console, *ended) : kExitOk;
}

}  // namespace

int run_zeb2bgl(const std::vector<std::string>& command_line, Console& report, Console& warnings_out) {
    // A failure line or a warning after the object pass's progress
    // characters, from wherever it comes, starts a line of its own.
    LineConsole console(report);
    WarningConsole warnings(console, warnings_out);
    std::vector<std::string> arguments = command_line;
    if (const std::optional<int> answered = answer_help_or_version(arguments, console)) return *answered;
    const bool dry_run = take_dry_run(arguments);
    print_banner(console);
    if (arguments.size() < 2) return tell_end(console, syntax_end(arguments.empty() ? "zeb2bgl" : arguments[0]));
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
        if (const std::optional<RunEnd> unopened = open_package(package_file, package_name))
            return tell_end(console, *unopened);
        if (!folder_open) return tell_end(console, first_output_unopened_end(base));
        if (const std::optional<RunEnd> clash = package_clash(folder, package_name)) return tell_end(console, *clash);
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
        return tell_end(console, end_of_run(package_name, ReadingPlace{}));
    }
}

}  // namespace zeb
