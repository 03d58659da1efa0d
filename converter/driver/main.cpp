#include <cstdio>
#include <string>
#include <vector>

#include "converter/driver/zeb2bgl.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    zeb::StdoutConsole console;
    int status = zeb::run_zeb2bgl(arguments, console);
    if (std::fflush(stdout) != 0 && status == 0) status = zeb::kExitCannotWrite;
    return status;
}
