#include "converter/exclusions/exclusion_lists.hpp"

#include <algorithm>

#include "platform/dos_text_reader.hpp"
#include "platform/exclusion_list_line.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr std::size_t kFirstSectionArgument = 2;

// The section is selected when some argument's first L characters equal the
// name's L characters; every argument that does is marked as selecting
// something.
bool section_selected(std::string_view line, const std::vector<std::string>& arguments,
                      std::vector<bool>& selects_something) {
    const std::string_view name = section_head_name(line);
    bool selected = false;
    for (std::size_t i = kFirstSectionArgument; i < arguments.size(); ++i) {
        if (equal_ignoring_case_n(arguments[i], name, name.size())) {
            selected = true;
            selects_something[i] = true;
        }
    }
    return selected;
}

std::vector<std::string> names_selecting_nothing(const std::vector<std::string>& arguments,
                                                 const std::vector<bool>& selects_something) {
    std::vector<std::string> names;
    for (std::size_t i = kFirstSectionArgument; i < arguments.size(); ++i) {
        if (selects_something[i]) continue;
        if (std::find(names.begin(), names.end(), arguments[i]) == names.end()) names.push_back(arguments[i]);
    }
    return names;
}

}  // namespace

void ExclusionList::add(std::string_view identifier) {
    std::size_t index = entries_.size();
    entries_.emplace_back(identifier);
    std::string key = folded_case(identifier.substr(0, kIdentifierLength));
    first_by_five_.emplace(key, index);
    first_by_four_.emplace(key.substr(0, 4), index);
}

const std::string* ExclusionList::find(std::string_view record_identifier, std::size_t n) const {
    std::string_view id = c_string(record_identifier);
    if (id.size() < n) return nullptr;
    const auto& map = n == 4 ? first_by_four_ : first_by_five_;
    if (map.empty()) return nullptr;
    auto hit = map.find(folded_case(id.substr(0, n)));
    return hit == map.end() ? nullptr : &entries_[hit->second];
}

ExclusionLists load_exclusion_lists(const std::string& list_path, const std::vector<std::string>& arguments) {
    // Without a section name nothing is loaded, so the file is not opened:
    // a list that cannot be read, or one too long, then refuses nothing.
    if (arguments.size() <= 2) return {};
    DosTextReader reader(list_path);
    return load_exclusion_lists(reader, arguments, list_path);
}

ExclusionLists load_exclusion_lists(DosTextReader& reader, const std::vector<std::string>& arguments,
                                    const std::string& path) {
    ExclusionLists lists;
    std::vector<bool> selects_something(arguments.size(), false);
    if (!reader.is_open()) {
        lists.names_selecting_nothing = names_selecting_nothing(arguments, selects_something);
        return lists;
    }
    lists.file_read = true;
    bool selected = false;
    std::string raw;
    while (reader.read_line(raw)) {
        const std::string line = exclusion_list_line(raw);
        std::string_view identifier = std::string_view(line).substr(1, ExclusionList::kIdentifierLength);
        switch (line[0]) {
            case 'a':
                if (selected) lists.airport_exclusions.add(identifier);
                break;
            case 'n':
                if (selected) lists.ndb_exclusions.add(identifier);
                break;
            case 'v':
                if (selected) lists.vor_exclusions.add(identifier);
                break;
            case '[':
                selected = section_selected(line, arguments, selects_something);
                break;
            default:
                break;
        }
    }
    if (reader.too_long()) throw ExclusionFileTooLong(path);
    lists.names_selecting_nothing = names_selecting_nothing(arguments, selects_something);
    return lists;
}

bool has_section_named(const std::string& list_path, std::string_view name) {
    DosTextReader reader(list_path);
    std::string raw;
    while (reader.is_open() && reader.read_line(raw)) {
        const std::string line = exclusion_list_line(raw);
        if (is_section_head(line) && equal_ignoring_case(section_head_name(line), name)) return true;
    }
    return false;
}

}  // namespace zeb
