#include "platform/dos_on_linux/directory_search.hpp"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/text.hpp"

namespace zeb::dos {

bool matches_wildcard(std::string_view pattern, std::string_view name) {
    // Greedy matching with a return to the last "*": linear in practice and
    // free of recursion.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || fold_ascii_case(pattern[p]) == fold_ascii_case(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

bool is_ordinary_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
    auto folded_less = [](char x, char y) { return fold_ascii_case(x) < fold_ascii_case(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) return false;
    return a < b;
}

}  // namespace

std::vector<std::string> list_ordinary_files(const std::string& folder) {
    std::vector<std::string> found;
    const std::string prefix = folder.empty() ? "" : folder + "/";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        // The entry's type saves a stat where the file system gives it; a
        // link counts as what it leads to.
        const bool ordinary = entry->d_type == DT_REG ||
                              ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                               is_ordinary_file(prefix + name));
        if (ordinary) found.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), less_ignoring_case);
    return found;
}

std::vector<std::string> find_files(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> found;
    for (std::string& name : list_ordinary_files(folder)) {
        if (matches_wildcard(pattern, name)) found.push_back(std::move(name));
    }
    return found;
}

}  // namespace zeb::dos
