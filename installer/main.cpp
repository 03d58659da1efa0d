// zebinst: lists the packages of the current folder and the exclusion
// sections of its "remove.lst", lets the user choose, and runs zeb2bgl for
// each chosen package; or does the same without the screen (--list, --batch).
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <variant>

#include "installer/archives.hpp"
#include "installer/batch.hpp"
#include "installer/discovery.hpp"
#include "installer/exit_status.hpp"
#include "installer/installer.hpp"
#include "installer/launcher.hpp"
#include "installer/removal.hpp"
#include "platform/installer_signals.hpp"
#include "platform/shown_text.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/program/command_line.hpp"
#include "platform/program/tool_output.hpp"
#include "platform/transaction/recovery.hpp"

namespace {

namespace installer = zeb::installer;

const char* const kHelp =
    "Usage: zebinst [-C DIR]\n"
    "       zebinst [-C DIR] --list\n"
    "       zebinst [-C DIR] --batch [--exclude SECTION]... [--include SECTION]...\n"
    "                                [PACKAGE]...\n"
    "       zebinst [-C DIR] --remove PACKAGE...\n"
    "Lists the scenery packages (*.zeb, and those inside the folder's .zip, .lzh,\n"
    ".lha, .7z, .tar.gz and .tgz archives) of the current folder and the sections\n"
    "of its remove.lst on a full screen, lets you choose, and runs zeb2bgl for\n"
    "each chosen package. Keys: arrows move, Tab jumps between the lists, Space\n"
    "switches an entry, PgDn installs, Delete removes a package's BGL files, Esc\n"
    "ends. See zebinst(1).\n"
    "\n"
    "  --list               print the packages (with the state of their BGL files)\n"
    "                       and the sections (with their first selection and why),\n"
    "                       one line each, without the screen\n"
    "  --batch              install without the screen: the named packages (all\n"
    "                       when none is named) with the sections that start on\n"
    "  --exclude SECTION    with --batch: switch it on (leave out what it lists)\n"
    "  --include SECTION    with --batch: switch it off\n"
    "  --remove             remove the BGL files of the named packages (all of a\n"
    "                       package's or none); the package files stay\n"
    "  -C, --directory=DIR  work on the scenery folder DIR as if started there\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Exit status: 0 when every chosen package was installed or removed (or\n"
    "nothing was to be done), 1 when one was not, an archive could not be read\n"
    "or the terminal cannot be used, 2 for a usage\n"
    "error or an output that cannot be written; ended by the signal (the shell\n"
    "shows 128 + its number) when SIGINT, SIGQUIT, SIGTERM or SIGHUP ended the\n"
    "installation, or by SIGPIPE (141) when the reader of --list went away.\n";

constexpr const char* kName = "zebinst";

int usage_error(const std::string& problem) { return zeb::tools::usage_error(kName, problem); }

// -C DIR: the folder becomes the current one, as if zebinst were started
// there; the converter, found beside zebinst or on PATH's absolute folders,
// then starts there too. False, with one line, when it cannot be used.
bool enter_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fchdir(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "zebinst: %s: cannot be used as the scenery folder: %s\n",
                     zeb::shown_text(folder).c_str(), std::strerror(error));
        return false;
    }
    ::close(fd);
    return true;
}

void announce_waiting() {
    std::fputs("zebinst: another run is installing in this folder; waiting for it to end\n", stderr);
    std::fflush(stderr);
}

enum class Mode { screen, list, batch, remove };

// A run stopped in its final step in the folder is finished or undone before
// anything else, whatever the installer then does.
std::string complete_stopped_step() { return zeb::complete_stopped_step("", kName).notice; }

int run_screen() {
    const std::string recovered = complete_stopped_step();
    try {
        zeb::terminal::CursesTerminal terminal;
        installer::Installer run(terminal, "", installer::system_converter(), std::cout, std::cerr);
        run.show_notice(recovered);
        return run.run();
    } catch (const zeb::terminal::TerminalError& error) {
        std::fprintf(stderr, "zebinst: %s\n", error.what());
        return installer::kInstallIncomplete;
    }
}

// --list and --batch say on standard error what the screen's notice row
// would: their standard output stays one line per entry.
installer::Tables discover_with_notice() {
    installer::Tables tables = installer::discover_packages_and_sections("");
    if (tables.exclusion_file_too_long)
        std::fprintf(stderr, "zebinst: %.*s\n", static_cast<int>(installer::kExclusionListTooLong.size()),
                     installer::kExclusionListTooLong.data());
    return tables;
}

// --list says on standard error which archives could not be read; --batch
// says it in its summary.
installer::Tables discover_for_listing() {
    installer::Tables tables = discover_with_notice();
    for (const installer::ArchiveProblem& problem : tables.archive_problems)
        std::fprintf(stderr, "zebinst: %s: %s\n", zeb::shown_text(problem.archive).c_str(),
                     zeb::shown_text(problem.reason).c_str());
    return tables;
}

int run_batch(const installer::BatchChoices& choices) {
    complete_stopped_step();
    installer::Tables tables = discover_with_notice();
    if (auto unknown = installer::apply_batch_choices(tables, choices)) return usage_error(*unknown);
    const auto results = installer::install_selected(tables, std::cout, std::cerr, installer::system_converter());
    const int status = installer::print_summary(results, std::cout);
    return installer::print_archive_problems(tables, std::cout) ? status : installer::kInstallIncomplete;
}

// A run that a signal ended ends by that signal, once the converter has
// ended, the terminal is back and the summary is written.
int with_ending_signal(int status) {
    std::fflush(stdout);
    std::cout.flush();
    zeb::end_by_ending_signal();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The user's character set, by which names and the converter's report
    // are shown (shown_text.hpp, locale_text.hpp).
    std::setlocale(LC_CTYPE, "");
    const zeb::tools::Option exclude{"exclude", 0, "a section name", true}, include{"include", 0, "a section name", true};
    const zeb::tools::Option directory{"directory", 'C', "a folder"};
    const auto read =
        zeb::tools::read_command_line(argc, argv, {kName, kHelp},
                                      {{"list"}, {"batch"}, {"remove"}, exclude, include, directory});
    if (const int* status = std::get_if<int>(&read)) return *status;
    const zeb::tools::CommandLine& line = std::get<zeb::tools::CommandLine>(read);
    if (line.has("list") + line.has("batch") + line.has("remove") > 1)
        return usage_error("--list, --batch and --remove exclude each other");
    const Mode mode = line.has("list")     ? Mode::list
                      : line.has("batch")  ? Mode::batch
                      : line.has("remove") ? Mode::remove
                                           : Mode::screen;
    installer::BatchChoices choices;
    for (const auto& [key, value] : line.in_order()) {
        if (key == "exclude" || key == "include") choices.sections.push_back({value, key == "exclude"});
    }
    choices.packages = line.operands;
    if (mode != Mode::batch && !choices.sections.empty()) return usage_error("--exclude and --include need --batch");
    if (mode == Mode::remove && choices.packages.empty()) return usage_error("--remove needs a package name");
    if (mode != Mode::batch && mode != Mode::remove && !choices.packages.empty()) {
        return usage_error(mode == Mode::list ? "--list takes no package names"
                                              : "package names need --batch (unexpected " + choices.packages[0] + ")");
    }
    if (auto folder = line.value("directory"); folder && !enter_folder(*folder)) return installer::kInstallUsageOrOutput;
    if (const std::size_t removed = installer::remove_leftovers_at_start("", announce_waiting))
        std::fprintf(stderr, "zebinst: removed %zu temporary %s that a stopped zebinst left\n", removed,
                     removed == 1 ? "file" : "files");
    if (mode == Mode::list) {
        complete_stopped_step();
        std::ostringstream listing;
        installer::print_listing(discover_for_listing(), "", listing);
        zeb::tools::StandardOutput out(kName);
        out.write(listing.str());
        return out.finish(installer::kInstallDone);
    }
    if (mode == Mode::remove) {
        complete_stopped_step();
        if (auto unknown = installer::unknown_package(choices.packages, "")) {
            return usage_error("no package " + zeb::shown_text(*unknown) + " in this folder");
        }
    }
    // From here on a signal ends the installation in good order, and a
    // closed standard output stops nothing.
    zeb::catch_ending_signals();
    if (mode == Mode::remove)
        return with_ending_signal(installer::remove_packages(choices.packages, "", announce_waiting, std::cout));
    return with_ending_signal(mode == Mode::batch ? run_batch(choices) : run_screen());
}
