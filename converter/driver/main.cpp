#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "converter/driver/zeb2bgl.hpp"
#include "platform/interruption.hpp"

namespace {

// A closed standard stream would give its number to the first file the run
// opens, and the report would then be written into a BGL file: each closed
// one is opened on /dev/null instead.
void open_closed_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    open_closed_standard_streams();
    // Line by line, so that a signal that stops the run loses no finished
    // line of the report.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    zeb::install_signal_handlers("zeb2bgl", zeb::kExitUsageOrMemory);
    std::vector<std::string> arguments(argv, argv + argc);
    zeb::StdoutConsole console;
    zeb::StderrConsole warnings;
    // The status follows the files: a report that cannot be written (a
    // closed pipe, a full disk under standard output) changes nothing.
    const int status = zeb::run_zeb2bgl(arguments, console, warnings);
    std::fflush(stdout);
    zeb::end_by_late_signal(status == zeb::kExitOk ? zeb::kInstallationComplete
                                                   : "the airports and beacons were installed");
    return status;
}
