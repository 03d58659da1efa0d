#include "tests/robustness/converter_runs.hpp"


namespace zeb::robustness {

bool ends_with_one_line(const std::string& output, const std::string& base, const std::string& line_start) {
    const std::string head = std::string(kBanner) + "Installing " + base + "\n";
    if (output.compare(0, head.size(), head) != 0) return false;
    const std::string line = output.substr(head.size());
    return line.compare(0, line_start.size(), line_start) == 0 && !line.empty() && line.back() == '\n' &&
           line.find('\n') == line.size() - 1;
}

bool ends_with_line(const std::string& output, const std::string& line) {
    const std::string whole = "\n" + line;
    return output.size() >= whole.size() && output.compare(output.size() - whole.size(), whole.size(), whole) == 0;
}

std::map<std::string, std::uint64_t> dry_run_sizes(const std::string& output) {
    std::map<std::string, std::uint64_t> sizes;
    const std::string marker = "Would write ";
    for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        const std::size_t name_start = at + marker.size();
        const std::size_t open = output.find(" (", name_start);
        if (open == std::string::npos) break;
        sizes[output.substr(name_start, open - name_start)] = std::stoull(output.substr(open + 2));
    }
    return sizes;
}

std::vector<std::string> temporaries(const std::map<std::string, Bytes>& snapshot) {
    std::vector<std::string> names;
    for (const auto& entry : snapshot) {
        const std::string& name = entry.first;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
    }
    return names;
}

}  // namespace zeb::robustness
