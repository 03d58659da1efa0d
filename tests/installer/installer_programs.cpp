#include "tests/installer/installer_programs.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace zeb::installer::checks {

namespace {

// The stand-in: writes each argument on a line of its own and a blank line
// after them; reports on both outputs the way the converter does; a package
// whose name begins with "damaged" is refused with status 4.
const char* const kStandIn =
    "#!/bin/sh\n"
    "for argument in \"$@\"; do printf '%%s\\n' \"$argument\"; done >> '%s'\n"
    "echo >> '%s'\n"
    "echo \"Installing $1\"\n"
    "case \"$1\" in damaged*)\n"
    "  echo \"$1.zeb: damaged package: VOR section, record 3: the file ends inside it\"; exit 4;;\n"
    "esac\n"
    "if [ -t 1 ]; then echo \"standard output is a terminal\"; fi\n"
    "echo \"zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\" >&2\n"
    "echo \"Processed 0 NDBs, Excluded 0\"\n";

}  // namespace

InstallerWithStandIn::InstallerWithStandIn(bool with_converter) {
    std::filesystem::copy_file(ZEBINST_PATH, bin_.file("zebinst"));
    ::chmod(bin_.file("zebinst").c_str(), 0755);
    if (!with_converter) return;
    const std::string record = record_.file("runs");
    char script[1024];
    std::snprintf(script, sizeof script, kStandIn, record.c_str(), record.c_str());
    bin_.write_text("zeb2bgl", script);
    ::chmod(bin_.file("zeb2bgl").c_str(), 0755);
}

InstallerWithStandIn::InstallerWithStandIn(const std::string& script) : InstallerWithStandIn(false) {
    bin_.write_text("zeb2bgl", script);
    ::chmod(bin_.file("zeb2bgl").c_str(), 0755);
}

std::vector<std::vector<std::string>> InstallerWithStandIn::runs() const {
    std::vector<std::vector<std::string>> runs;
    if (!record_.exists("runs")) return runs;
    const Bytes bytes = record_.read("runs");
    std::vector<std::string> run;
    std::string line;
    for (std::uint8_t byte : bytes) {
        if (byte != '\n') {
            line += static_cast<char>(byte);
            continue;
        }
        if (line.empty()) {
            runs.push_back(run);
            run.clear();
        } else {
            run.push_back(line);
        }
        line.clear();
    }
    return runs;
}

}  // namespace zeb::installer::checks
