#include "installer/launcher.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/dos/program_start.hpp"
#include "platform/text.hpp"

namespace zeb::installer {

namespace {

constexpr int kStatusOfAnInterrupt = 128 + SIGINT;

bool interrupted(const RunResult& run) { return run.signal == SIGINT || run.status == kStatusOfAnInterrupt; }

}  // namespace

std::string PackageResult::reason() const {
    if (!run.not_started.empty()) return run.not_started;
    if (!run.status) {
        return format("%s was ended by signal %d (%s)", kConverterName, run.signal, ::strsignal(run.signal));
    }
    std::string why = run.last_line;
    if (why.empty() && !run.warnings.empty()) why = run.warnings.back();
    if (why.empty()) why = "no reason given";
    return format("status %d: %s", *run.status, why.c_str());
}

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

std::vector<PackageResult> install_selected(const Tables& tables, std::ostream& out, std::ostream& err,
                                            const Converter& converter) {
    const auto runs = converter_runs(tables);
    std::vector<PackageResult> results;
    if (converter.missing) {
        err << "zebinst: cannot install: " << kConverterName << " was not found " << *converter.missing << "\n"
            << std::flush;
        for (const auto& argv : runs) {
            results.push_back({argv[1], RunResult{{}, 0, format("%s was not found", kConverterName), {}, {}}});
        }
        return results;
    }
    out << "Installing ZEB packages\n" << std::flush;
    bool stopped = false;
    for (const auto& argv : runs) {
        if (stopped) {
            results.push_back({argv[1], RunResult{{}, 0, "the installation was interrupted", {}, {}}});
            continue;
        }
        results.push_back({argv[1], converter.run(argv)});
        stopped = interrupted(results.back().run);
    }
    return results;
}

int print_summary(const std::vector<PackageResult>& results, std::ostream& out) {
    std::size_t installed = 0;
    for (const PackageResult& result : results) installed += result.installed() ? 1 : 0;
    if (results.empty()) {
        out << "Summary: no package was chosen\n";
    } else {
        out << "Summary: " << installed << " of " << results.size()
            << (results.size() == 1 ? " package" : " packages") << " installed\n";
    }
    for (const PackageResult& result : results) {
        out << "  " << result.package << ": "
            << (result.installed() ? std::string("installed") : "not installed, " + result.reason()) << "\n";
        for (const std::string& warning : result.run.warnings) out << "    " << warning << "\n";
    }
    out << std::flush;
    return installed == results.size() ? 0 : 1;
}

Converter system_converter() {
    const char* path_variable = std::getenv("PATH");
    const std::string path = path_variable ? path_variable : "";
    const std::string own_folder = dos::own_executable_folder();
    Converter converter;
    auto program = dos::find_program(kConverterName, own_folder, path);
    if (!program) {
        converter.missing = format("beside zebinst (in %s) or on PATH (%s)",
                                   own_folder.empty() ? "an unknown folder" : own_folder.c_str(),
                                   path.empty() ? "not set" : path.c_str());
        return converter;
    }
    converter.run = [program = *program](const std::vector<std::string>& argv) {
        const dos::WatchedRun watched = dos::run_and_watch(program, argv);
        RunResult run;
        if (watched.start_error != 0) {
            run.not_started = format("%s could not be started: %s", program.c_str(), std::strerror(watched.start_error));
            return run;
        }
        run.status = watched.status;
        run.signal = watched.signal;
        run.last_line = watched.last_output_line;
        run.warnings = watched.error_lines;
        if (watched.error_lines_left_out > 0) {
            run.warnings.push_back(format("(and %zu further lines)", watched.error_lines_left_out));
        }
        return run;
    };
    return converter;
}

}  // namespace zeb::installer
