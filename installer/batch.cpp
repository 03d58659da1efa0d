#include "installer/batch.hpp"

#include <array>
#include <sys/stat.h>
#include <unordered_map>

#include "installer/discovery.hpp"
#include "platform/dos_on_linux/directory_search.hpp"
#include "platform/shown_text.hpp"
#include "platform/text.hpp"

namespace zeb::installer {

namespace {

constexpr std::string_view kExtension = ".zeb";
constexpr std::array<const char*, 3> kOutputs = {"zeb1", "zeb3", "zeb4"};

std::optional<timespec> modified(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

std::optional<std::string> apply_batch_choices(Tables& tables, const BatchChoices& choices) {
    Tables chosen = tables;
    if (!choices.packages.empty()) {
        for (Package& package : chosen.packages) package.selected = false;
        for (const std::string& wanted : choices.packages) {
            bool found = false;
            for (Package& package : chosen.packages) {
                if (equal_ignoring_case(package.name, without_package_extension(wanted))) found = package.selected = true;
            }
            if (!found) return "no package " + wanted + " in this folder";
        }
    }
    for (const SectionChoice& choice : choices.sections) {
        bool found = false;
        for (Section& section : chosen.sections) {
            if (equal_ignoring_case(section.name, choice.name)) {
                section.selected = choice.exclude;
                found = true;
            }
        }
        if (!found) return "remove.lst has no section " + choice.name;
    }
    tables = std::move(chosen);
    return std::nullopt;
}

void print_listing(const Tables& tables, const std::string& folder, std::ostream& out) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    // The BGL files as the converter finds them: without regard to case.
    std::unordered_map<std::string, std::string> files;
    for (const std::string& file : dos::list_ordinary_files(folder)) files.emplace(folded_case(file), file);
    const auto find = [&](const std::string& name) -> const std::string* {
        auto hit = files.find(folded_case(name));
        return hit == files.end() ? nullptr : &hit->second;
    };

    for (const Package& package : tables.packages) {
        std::string present;
        std::size_t count = 0;
        bool newer = false;
        const std::string* package_file = find(package.name + std::string(kExtension));
        const auto package_time = package_file ? modified(prefix + *package_file) : std::nullopt;
        for (const char* output : kOutputs) {
            const std::string* file = find(package.name + "-" + output + ".bgl");
            if (!file) continue;
            // Appended piece by piece: a C string before a temporary string
            // makes GCC 12 warn of a false -Wrestrict overlap at -O3.
            if (count++) present += ' ';
            present += output;
            const auto output_time = modified(prefix + *file);
            if (package_time && output_time && later(*package_time, *output_time)) newer = true;
        }
        const char* state = count == 0                  ? "not installed"
                            : count < kOutputs.size()   ? "incomplete"
                            : newer                     ? "package newer"
                                                        : "up to date";
        out << "package " << escaped_name(package.name) << ": BGL files " << (count ? present : "none") << "; " << state;
        if (newer && count < kOutputs.size()) out << ", package newer";
        if (!package.archive.empty()) out << "; in archive " << escaped_name(package.archive);
        for (const std::string& archive : package.also_in) out << "; also in archive " << escaped_name(archive);
        out << "\n";
    }
    for (const Section& section : tables.sections) {
        out << "section " << escaped_name(section.name) << ": ";
        if (section.selected) {
            out << "on: " << escaped_name(section.switched_on_by) << " is present";
        } else {
            out << "off: no " << escaped_name(section.name) << ".BGL";
        }
        out << "; description: " << escaped_name(section.description) << "\n";
    }
}

}  // namespace zeb::installer
