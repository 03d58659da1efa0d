// zebinst: lists the packages of the current folder and the exclusion
// sections of its "remove.lst", lets the user choose, and runs zeb2bgl for
// each chosen package; or does the same without the screen (--list, --batch).
#include <getopt.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "installer/batch.hpp"
#include "installer/discovery.hpp"
#include "installer/installer.hpp"
#include "installer/launcher.hpp"
#include "platform/terminal/curses_terminal.hpp"
#include "platform/version.hpp"

namespace {

namespace installer = zeb::installer;

const char* const kHelp =
    "Usage: zebinst\n"
    "       zebinst --list\n"
    "       zebinst --batch [--exclude SECTION]... [--include SECTION]... [PACKAGE]...\n"
    "Lists the scenery packages (*.zeb) of the current folder and the sections\n"
    "of its remove.lst on a full screen, lets you choose, and runs zeb2bgl for\n"
    "each chosen package. Keys: arrows move, Tab jumps between the lists, Space\n"
    "switches an entry, PgDn installs, Esc ends. See zebinst(1).\n"
    "\n"
    "  --list               print the packages (with the state of their BGL files)\n"
    "                       and the sections (with their first selection and why),\n"
    "                       one line each, without the screen\n"
    "  --batch              install without the screen: the named packages (all\n"
    "                       when none is named) with the sections that start on\n"
    "  --exclude SECTION    with --batch: switch the section on (leave out what it lists)\n"
    "  --include SECTION    with --batch: switch the section off\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Exit status: 0 when every chosen package was installed (or nothing was to\n"
    "be done), 1 when one was not or the terminal cannot be used, 2 for a usage\n"
    "error.\n";

constexpr int kUsageStatus = 2;

int usage_error(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "zebinst: %s\n", problem.c_str());
    std::fprintf(stderr, "Try 'zebinst --help'.\n");
    return kUsageStatus;
}

enum class Mode { screen, list, batch };

int run_screen() {
    try {
        zeb::terminal::CursesTerminal terminal;
        installer::Installer run(terminal, "", installer::system_converter(), std::cout, std::cerr);
        return run.run();
    } catch (const zeb::terminal::TerminalError& error) {
        std::fprintf(stderr, "zebinst: %s\n", error.what());
        return 1;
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

int run_batch(const installer::BatchChoices& choices) {
    installer::Tables tables = discover_with_notice();
    if (auto unknown = installer::apply_batch_choices(tables, choices)) return usage_error(*unknown);
    const auto results = installer::install_selected(tables, std::cout, std::cerr, installer::system_converter());
    return installer::print_summary(results, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    enum { kList = 256, kBatch, kExclude, kInclude, kHelpOption, kVersion };
    static const option kOptions[] = {
        {"list", no_argument, nullptr, kList},
        {"batch", no_argument, nullptr, kBatch},
        {"exclude", required_argument, nullptr, kExclude},
        {"include", required_argument, nullptr, kInclude},
        {"help", no_argument, nullptr, kHelpOption},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    Mode mode = Mode::screen;
    installer::BatchChoices choices;
    int option = 0;
    // Short options are none; getopt_long reports what it refuses itself.
    while ((option = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
        switch (option) {
        case kList:
        case kBatch: {
            const Mode wanted = option == kList ? Mode::list : Mode::batch;
            if (mode != Mode::screen && mode != wanted) return usage_error("--list and --batch exclude each other");
            mode = wanted;
            break;
        }
        case kExclude:
        case kInclude: choices.sections.push_back({optarg, option == kExclude}); break;
        case kHelpOption: std::fputs(kHelp, stdout); return 0;
        case kVersion: std::puts("zebinst " ZEB_VERSION); return 0;
        case ':': return usage_error(std::string("option ") + argv[optind - 1] + " needs a section name");
        default: return usage_error(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    for (int i = optind; i < argc; ++i) choices.packages.push_back(argv[i]);
    if (mode != Mode::batch && !choices.sections.empty()) return usage_error("--exclude and --include need --batch");
    if (mode != Mode::batch && !choices.packages.empty()) {
        return usage_error(mode == Mode::list ? "--list takes no package names"
                                              : "package names need --batch (unexpected " + choices.packages[0] + ")");
    }
    switch (mode) {
    case Mode::list:
        installer::print_listing(discover_with_notice(), "", std::cout);
        return 0;
    case Mode::batch: return run_batch(choices);
    case Mode::screen: break;
    }
    return run_screen();
}
