#include "installer/launcher.hpp"

#include <cstdlib>

#include "platform/dos/program_start.hpp"

namespace zeb::installer {

std::vector<std::vector<std::string>> converter_runs(const Tables& tables) {
    std::vector<std::string> argv = {kConverterName, ""};
    for (const Section& section : tables.sections) {
        if (section.selected) argv.push_back(section.name);
    }
    std::vector<std::vector<std::string>> runs;
    for (const Package& package : tables.packages) {
        if (!package.selected) continue;
        argv[1] = package.name;
        runs.push_back(argv);
    }
    return runs;
}

void install_selected(const Tables& tables, std::ostream& out, const ConverterRunner& run) {
    out << "Installing ZEB packages\n" << std::flush;
    for (const auto& argv : converter_runs(tables)) run(argv);
}

ConverterRunner system_converter() {
    const char* path = std::getenv("PATH");
    auto program = dos::find_program(kConverterName, dos::own_executable_folder(), path ? path : "");
    return [program](const std::vector<std::string>& argv) {
        if (program) dos::spawn_and_wait(*program, argv);
    };
}

}  // namespace zeb::installer
