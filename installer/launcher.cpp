#include "installer/launcher.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "installer/archives.hpp"
#include "installer/exit_status.hpp"
#include "platform/dos_on_linux/program_start.hpp"
#include "platform/installer_signals.hpp"
#include "platform/shown_text.hpp"
#include "platform/text.hpp"

namespace zeb::installer {

namespace {

// The run with the longest package name: the one that needs the most room.
const std::vector<std::string>& longest_run(const std::vector<std::vector<std::string>>& runs) {
    return *std::max_element(runs.begin(), runs.end(),
                             [](const auto& a, const auto& b) { return a[1].size() < b[1].size(); });
}

// A run ended by a signal that ends an installation.
bool interrupted(const RunResult& run) { return run.interrupted || is_ending_signal(run.signal); }

// The converter's last warning when a signal came once its files were in
// place, and the signal it names.
int late_signal_of(const RunResult& run) {
    if (!is_ending_signal(run.signal)) return 0;
    const std::string said =
        format("%s: %s came when %s", kConverterName, ending_signal_name(run.signal), kInstallationComplete);
    return run.last_warning == said ? run.signal : 0;
}

constexpr const char* kInterrupted = "the installation was interrupted";

}  // namespace

std::string PackageResult::reason() const {
    if (!run.not_started.empty()) return run.not_started;
    if (interrupted(run)) return "interrupted";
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
                                            const Converter& converter, const std::string& folder) {
    const auto runs = converter_runs(tables);
    std::vector<const Package*> chosen;
    for (const Package& package : tables.packages) {
        if (package.selected) chosen.push_back(&package);
    }
    std::vector<PackageResult> results;
    if (converter.missing) {
        err << "zebinst: cannot install: " << kConverterName << " was not found " << *converter.missing << "\n"
            << std::flush;
        for (const auto& argv : runs) {
            RunResult missing;
            missing.not_started = format("%s was not found", kConverterName);
            results.push_back({argv[1], missing});
        }
        return results;
    }
    out << "Installing ZEB packages\n" << std::flush;
    if (!runs.empty() && !dos::fits_one_command_line(longest_run(runs))) {
        const std::size_t sections = runs.front().size() - 2;
        for (const auto& argv : runs) {
            RunResult refused;
            refused.not_started = format("%zu sections chosen: more than one command line holds", sections);
            results.push_back({argv[1], refused});
        }
        return results;
    }
    bool stopped = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& argv = runs[i];
        stopped = stopped || ending_signal() != 0;
        if (stopped) {
            RunResult not_run;
            not_run.not_started = kInterrupted;
            results.push_back({argv[1], not_run, chosen[i]->archive});
            continue;
        }
        if (!chosen[i]->archive.empty()) {
            const auto waiting = [&err] {
                err << "zebinst: another run is installing in this folder; waiting for it to end\n" << std::flush;
            };
            if (auto problem = take_out_of_archive(folder, *chosen[i], waiting)) {
                RunResult not_taken;
                not_taken.not_started = *problem;
                if (ending_signal() != 0) not_taken.interrupted = true;
                results.push_back({argv[1], not_taken, chosen[i]->archive});
                stopped = not_taken.interrupted;
                continue;
            }
        }
        results.push_back({argv[1], converter.run(argv), chosen[i]->archive});
        RunResult& run = results.back().run;
        if (ending_signal() != 0) run.interrupted = true;
        stopped = interrupted(run);
    }
    return results;
}

int print_summary(const std::vector<PackageResult>& results, std::ostream& out) {
    std::size_t installed = 0;
    bool was_interrupted = false;
    for (const PackageResult& result : results) {
        installed += result.installed() ? 1 : 0;
        was_interrupted = was_interrupted || interrupted(result.run);
    }
    // The terminal's "^C" and a converter's last words need not end a line.
    if (was_interrupted) out << "\n";
    if (results.empty()) {
        out << "Summary: no package was chosen\n";
    } else {
        out << "Summary: " << installed << " of " << results.size()
            << (results.size() == 1 ? " package" : " packages") << " installed\n";
    }
    for (const PackageResult& result : results) {
        out << "  " << shown_text(result.package);
        if (!result.archive.empty()) out << " (from " << shown_text(result.archive) << ")";
        out << ": ";
        if (result.installed() && result.run.late_signal) {
            out << "installed (" << ending_signal_name(result.run.late_signal) << " came after the files were in place)\n";
        } else if (result.installed()) {
            out << "installed\n";
        } else {
            out << "not installed, " << shown_text(result.reason()) << "\n";
        }
        const std::vector<std::string>& warnings = result.run.warnings;
        const std::size_t shown = std::min(warnings.size(), kWarningsShown);
        for (std::size_t i = 0; i < shown; ++i) out << "    " << shown_text(warnings[i]) << "\n";
        const std::size_t more = warnings.size() - shown + result.run.warnings_left_out;
        if (more > 0) out << "    ... and " << more << (more == 1 ? " more line" : " more lines") << "\n";
    }
    out << std::flush;
    return installed == results.size() ? kInstallDone : kInstallIncomplete;
}

Converter system_converter() {
    const char* path_variable = std::getenv("PATH");
    const std::string path = path_variable ? path_variable : "";
    const std::string own_folder = dos::own_executable_folder();
    Converter converter;
    auto program = dos::find_program(kConverterName, own_folder, path);
    if (!program) {
        // Only the folders that were searched: "." and other relative ones
        // never are.
        const std::string searched = dos::searched_folders(path);
        converter.missing = format("beside zebinst (in %s) or on PATH (%s)",
                                   own_folder.empty() ? "an unknown folder" : own_folder.c_str(),
                                   path_variable == nullptr ? "not set"
                                   : searched.empty()       ? "which names no folder that is searched"
                                                            : searched.c_str());
        return converter;
    }
    converter.run = [program = *program](const std::vector<std::string>& argv) {
        const dos::WatchedRun watched = dos::run_and_watch(program, argv, std::string(kConverterName) + ": ");
        RunResult run;
        if (watched.start_error != 0) {
            run.not_started = format("%s could not be started: %s", kConverterName, std::strerror(watched.start_error));
            return run;
        }
        run.status = watched.status;
        run.signal = watched.signal;
        run.last_line = watched.last_output_line;
        run.warnings = watched.warning_lines;
        run.warnings_left_out = watched.warning_lines_left_out;
        run.last_warning = watched.last_warning_line;
        run.late_signal = late_signal_of(run);
        return run;
    };
    return converter;
}

}  // namespace zeb::installer
