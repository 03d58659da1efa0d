// zebinst: lists the packages of the current folder and the exclusion
// sections of its "remove.lst", lets the user choose, and runs zeb2bgl for
// each chosen package.
#include <cstdio>
#include <iostream>
#include <string>

#include "installer/installer.hpp"
#include "installer/launcher.hpp"
#include "platform/dos/curses_terminal.hpp"
#include "platform/version.hpp"

namespace {

const char* const kHelp =
    "Usage: zebinst\n"
    "Lists the scenery packages (*.zeb) of the current folder and the sections\n"
    "of its remove.lst on a full screen, lets you choose, and runs zeb2bgl for\n"
    "each chosen package. Keys: arrows move, Tab jumps between the lists, Space\n"
    "switches an entry, PgDn installs, Esc ends. See zebinst(1).\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
    // The installer takes no arguments; only these two are answered.
    if (argc >= 2 && std::string(argv[1]) == "--help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--version") {
        std::puts("zebinst " ZEB_VERSION);
        return 0;
    }
    try {
        zeb::dos::CursesTerminal terminal;
        zeb::installer::Installer installer(terminal, "", zeb::installer::system_converter(), std::cout);
        return installer.run();
    } catch (const zeb::dos::TerminalError& error) {
        std::fprintf(stderr, "zebinst: %s\n", error.what());
        return 1;
    }
}
