// zebinst: lists the packages of the current folder and the exclusion
// sections of its "remove.lst", lets the user choose, and runs zeb2bgl for
// each chosen package.
#include <cstdio>
#include <iostream>

#include "installer/installer.hpp"
#include "installer/launcher.hpp"
#include "platform/dos/curses_terminal.hpp"

int main() {
    try {
        zeb::dos::CursesTerminal terminal;
        zeb::installer::Installer installer(terminal, "", zeb::installer::system_converter(), std::cout);
        return installer.run();
    } catch (const zeb::dos::TerminalError& error) {
        std::fprintf(stderr, "zebinst: %s\n", error.what());
        return 1;
    }
}
