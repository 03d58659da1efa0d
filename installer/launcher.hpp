// Running the converter: once for every selected package, each time with the
// names of all selected sections; then the summary of what became of each.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/tables.hpp"

namespace zeb::installer {

inline constexpr const char* kConverterName = "zeb2bgl";

// What became of one converter run.
struct RunResult {
    std::optional<int> status;         // its exit status when it ended by itself
    int signal = 0;                    // else the signal that ended it
    std::string not_started;           // why it could not be started ("" when it was)
    std::string last_line;             // the last line it wrote that is no warning
    std::vector<std::string> warnings; // its lines that begin "zeb2bgl: " (the first of them)
    std::size_t warnings_left_out = 0; // further lines beyond those kept
    std::string last_warning = {};     // the last of them, kept or not
    bool interrupted = false;          // a signal to end the installation came while it ran
    // The signal that ended it once its files were in place (it said so as
    // its last warning): the package is installed all the same.
    int late_signal = 0;
};

// Starts the converter with an argument vector and waits for it.
using ConverterRunner = std::function<RunResult(const std::vector<std::string>& argv)>;

struct Converter {
    ConverterRunner run;
    // Set when no converter was found: where it was looked for.
    std::optional<std::string> missing;
};

// What became of one chosen package.
struct PackageResult {
    std::string package;
    RunResult run;
    std::string archive{};  // the archive it was taken from ("" for a loose package)

    bool installed() const { return run.not_started.empty() && (run.status == 0 || run.late_signal != 0); }
    // Why it was not installed, with the converter's status.
    std::string reason() const;
};

// One argument vector per selected package, in table order: "zeb2bgl", the
// package name, then the name (not the description) of each selected section.
std::vector<std::vector<std::string>> converter_runs(const Tables& tables);

// Runs the converter for each selected package after the line "Installing
// ZEB packages", and gives what became of each. A signal that ends the
// installation (ending_signal(), or a run ended by SIGINT, SIGQUIT, SIGTERM
// or SIGHUP) ends it after the run it came in: the packages after it are
// not started. With no converter, err says where it was looked for, nothing
// is started, and every chosen package is not installed; so too when the
// sections chosen do not fit into one command line of the system. A
// package from an archive is first taken out of it into folder (the
// scenery folder, "" for the current one; archives.hpp); when that fails,
// it is not installed and the converter is not started for it.
std::vector<PackageResult> install_selected(const Tables& tables, std::ostream& out, std::ostream& err,
                                            const Converter& converter, const std::string& folder = "");

// The summary, one line per chosen package (and below it the first
// kWarningsShown of the converter's warnings, and how many more); names
// and the converter's lines shown, never obeyed (shown_text.hpp). After an
// interruption it starts on a line of its own. Gives the exit status: 0 when
// every chosen package was installed, else 1.
inline constexpr std::size_t kWarningsShown = 3;
int print_summary(const std::vector<PackageResult>& results, std::ostream& out);

// The real program: zeb2bgl next to this executable, else on PATH, never from
// the current folder.
Converter system_converter();

}  // namespace zeb::installer
