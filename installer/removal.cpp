#include "installer/removal.hpp"

#include "installer/discovery.hpp"
#include "installer/exit_status.hpp"
#include "platform/installer_signals.hpp"
#include "platform/shown_text.hpp"
#include "platform/text.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/transaction/folder_checks.hpp"

namespace zeb::installer {

std::vector<std::string> installed_files(const Folder& folder, const std::string& package) {
    std::vector<std::string> found;
    for (const char* ending : kInstalledFiles) {
        for (const FolderEntry& entry : folder.matching(package + ending)) {
            if (deletable_kind(entry.status)) found.push_back(entry.name);
        }
    }
    return found;
}

Removal remove_package(const Folder& folder, const std::string& package) {
    Removal removal;
    if (installed_files(folder, package).empty()) return removal;
    try {
        FinalStep step(folder, run_temporary_prefix(package));
        for (const char* ending : kInstalledFiles) step.remove(folder.path() + package + ending);
        step.commit();
        removal.outcome = Removal::Outcome::removed;
    } catch (const FileError& error) {
        removal.outcome = Removal::Outcome::failed;
        removal.reason = error.what();
    }
    return removal;
}

int remove_packages(const std::vector<std::string>& packages, const std::string& folder_path,
                    const std::function<void()>& waiting, std::ostream& out) {
    int status = kInstallDone;
    for (const std::string& given : packages) {
        const std::string package = without_package_extension(given);
        out << shown_text(package) << ": ";
        if (ending_signal() != 0) {
            out << "not removed, the removal was interrupted\n";
            status = kInstallIncomplete;
            continue;
        }
        Removal removal;
        try {
            // A folder opened anew for each package: its names are read
            // under the lock.
            Folder folder;
            folder.open(folder_path);
            folder.lock(waiting);
            removal = remove_package(folder, package);
        } catch (const FileError& error) {
            removal = {Removal::Outcome::failed, error.what()};
        }
        switch (removal.outcome) {
        case Removal::Outcome::removed: out << "removed\n"; break;
        case Removal::Outcome::not_installed: out << "not installed\n"; break;
        case Removal::Outcome::failed:
            out << "not removed, " << shown_text(removal.reason) << "\n";
            status = kInstallIncomplete;
            break;
        }
        out << std::flush;
    }
    return status;
}

std::optional<std::string> unknown_package(const std::vector<std::string>& packages, const std::string& folder_path) {
    const Tables tables = discover_packages_and_sections(folder_path);
    Folder folder;
    folder.open(folder_path);
    for (const std::string& given : packages) {
        const std::string package = without_package_extension(given);
        bool known = package.find('/') == std::string::npos && !installed_files(folder, package).empty();
        for (const Package& offered : tables.packages) known = known || equal_ignoring_case(offered.name, package);
        if (!known) return given;
    }
    return std::nullopt;
}

}  // namespace zeb::installer
