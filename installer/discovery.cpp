#include "installer/discovery.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "installer/archives.hpp"
#include "platform/dos_on_linux/directory_search.hpp"
#include "platform/dos_text_reader.hpp"
#include "platform/exclusion_list_line.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"

namespace zeb::installer {

namespace {

constexpr std::string_view kExtension = ".zeb";
constexpr std::string_view kExclusionFile = "remove.lst";
constexpr std::string_view kBglExtension = ".BGL";

// "remove.lst" as it stands, else the first name that equals it ignoring case.
std::optional<std::string> exclusion_file(const std::vector<std::string>& files) {
    std::optional<std::string> found;
    for (const std::string& file : files) {
        if (file == kExclusionFile) return file;
        if (equal_ignoring_case(file, kExclusionFile) && (!found || file < *found)) found = file;
    }
    return found;
}

void read_section_heads(const std::string& path, Tables& tables) {
    DosTextReader reader(path);
    if (!reader.is_open()) return;
    std::string line;
    while (reader.read_line(line)) {
        if (!is_section_head(exclusion_list_line(line))) continue;
        SectionHead head = read_section_head(line);
        tables.sections.push_back(Section{std::move(head.name), std::move(head.description), false, {}});
    }
    if (reader.too_long()) {
        tables.sections.clear();
        tables.exclusion_file_too_long = true;
    }
}

// Which sections have a file "NAME.BGL" in the folder, from one listing of
// it: a plain name is looked up, a name with a wildcard is matched against
// the folder's BGL files (once for each distinct name).
class BglFiles {
public:
    explicit BglFiles(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            if (!ends_with_ignoring_case(file, kBglExtension)) continue;
            names_.push_back(file);
            folded_.emplace(folded_case(file), file);
        }
    }

    // The first file that the section's "NAME.BGL" finds, or "".
    std::string find(const std::string& section_name) {
        const std::string pattern = folded_case(section_name + std::string(kBglExtension));
        if (pattern.find_first_of("?*") == std::string::npos) {
            auto hit = folded_.find(pattern);
            return hit == folded_.end() ? std::string() : hit->second;
        }
        auto [known, inserted] = wildcard_results_.emplace(pattern, std::string());
        if (inserted) {
            auto hit = std::find_if(names_.begin(), names_.end(),
                                    [&](const std::string& name) { return dos::matches_wildcard(pattern, name); });
            if (hit != names_.end()) known->second = *hit;
        }
        return known->second;
    }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::string> folded_;  // the first of each name ignoring case
    std::unordered_map<std::string, std::string> wildcard_results_;
};

}  // namespace

SectionHead read_section_head(std::string_view line) {
    line = c_string(line);
    SectionHead head;
    head.name = std::string(section_head_name(exclusion_list_line(line)));
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) {
        head.description = head.name;
        return head;
    }
    const std::string_view rest = line.substr(slash + 1);
    head.description = std::string(rest.substr(0, rest.find(']')));
    return head;
}

std::string without_package_extension(const std::string& name) {
    if (name.size() > kExtension.size() &&
        equal_ignoring_case(std::string_view(name).substr(name.size() - kExtension.size()), kExtension)) {
        return name.substr(0, name.size() - kExtension.size());
    }
    return name;
}

std::optional<std::string> package_name(std::string_view file_name) {
    if (file_name.size() <= kExtension.size()) return std::nullopt;
    std::string_view stem = file_name.substr(0, file_name.size() - kExtension.size());
    if (!equal_ignoring_case(file_name.substr(stem.size()), kExtension)) return std::nullopt;
    if (stem.find('.') != std::string_view::npos) return std::nullopt;
    return std::string(stem);
}

Tables discover_packages_and_sections(const std::string& folder) {
    const std::vector<std::string> files = dos::list_ordinary_files(folder);
    Tables tables = discover_in_listing(folder, files);
    add_archive_packages(folder, files, tables);
    return tables;
}

Tables discover_in_listing(const std::string& folder, const std::vector<std::string>& files) {
    Tables tables;
    for (const std::string& file : files) {
        if (auto name = package_name(file)) tables.packages.push_back(Package{std::move(*name), true});
    }
    const std::string prefix = folder.empty() ? "" : folder + "/";
    if (auto exclusions = exclusion_file(files)) read_section_heads(prefix + *exclusions, tables);
    BglFiles bgl_files(files);
    for (Section& section : tables.sections) {
        section.switched_on_by = bgl_files.find(section.name);
        section.selected = !section.switched_on_by.empty();
    }
    return tables;
}

}  // namespace zeb::installer
