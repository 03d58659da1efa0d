#include "platform/exclusion_list_line.hpp"

#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr std::size_t kLineLength = 6;

}  // namespace

std::string exclusion_list_line(std::string_view raw) {
    std::string line(c_string(raw));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() < kLineLength) line.resize(kLineLength, ' ');
    return line;
}

std::string_view section_head_name(std::string_view line) {
    const std::string_view name = line.substr(1);
    return name.substr(0, name.find('/'));
}

}  // namespace zeb
