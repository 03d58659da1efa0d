#include "installer/discovery.hpp"

#include "platform/dos/directory_search.hpp"
#include "platform/dos_text_reader.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"

namespace zeb::installer {

namespace {

constexpr std::string_view kPackagePattern = "*.zeb";
constexpr std::string_view kExtension = ".zeb";
constexpr const char* kExclusionFile = "remove.lst";

// Copies from text[from] until the stop character, the end, or the limit.
std::string copy_until(std::string_view text, std::size_t& from, char stop) {
    std::string out;
    while (from < text.size() && text[from] != stop && out.size() < kSectionFieldLimit) out += text[from++];
    return out;
}

void read_section_heads(const std::string& path, Tables& tables) {
    DosTextReader reader(path);
    if (!reader.is_open()) return;
    std::string line;
    while (reader.read_line(line)) {
        std::string_view text = c_string(line);
        if (text.empty() || text.front() != '[') continue;
        SectionHead head = read_section_head(text);
        tables.sections.push_back(Section{std::move(head.name), std::move(head.description), false});
    }
    if (reader.too_long()) {
        tables.sections.clear();
        tables.exclusion_file_too_long = true;
    }
}

}  // namespace

SectionHead read_section_head(std::string_view line) {
    line = c_string(line);
    SectionHead head;
    std::size_t at = 1;  // after the "["
    head.name = copy_until(line, at, '/');
    if (line.find('/') == std::string_view::npos) {
        head.description = head.name;
        return head;
    }
    ++at;  // the "/", or the 25th character of a long name
    head.description = copy_until(line, at, ']');
    return head;
}

std::optional<std::string> package_name(std::string_view file_name) {
    if (file_name.size() <= kExtension.size()) return std::nullopt;
    std::string_view stem = file_name.substr(0, file_name.size() - kExtension.size());
    if (!equal_ignoring_case(file_name.substr(stem.size()), kExtension)) return std::nullopt;
    if (stem.find('.') != std::string_view::npos) return std::nullopt;
    return std::string(stem);
}

Tables discover_packages_and_sections(const std::string& folder) {
    Tables tables;
    for (const std::string& file : dos::find_files(folder, kPackagePattern)) {
        if (auto name = package_name(file)) tables.packages.push_back(Package{std::move(*name), true});
    }
    const std::string prefix = folder.empty() ? "" : folder + "/";
    if (auto exclusions = find_ignoring_case(prefix, kExclusionFile)) read_section_heads(*exclusions, tables);
    for (Section& section : tables.sections) {
        section.selected = !dos::find_files(folder, section.name + ".BGL").empty();
    }
    return tables;
}

}  // namespace zeb::installer
