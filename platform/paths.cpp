#include "platform/paths.hpp"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "platform/text.hpp"

namespace zeb {

namespace {

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

PathParts split_path(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

PathParts split_folder(const std::string& path) {
    std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

std::optional<std::string> find_ignoring_case(const std::string& folder, const std::string& leaf) {
    std::string exact = folder + leaf;
    if (file_exists(exact)) return exact;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (equal_ignoring_case(name, leaf) && !is_directory(folder + name)) matches.push_back(name);
    }
    ::closedir(dir);
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return folder + matches.front();
}

std::string existing_or_given(const std::string& path) {
    PathParts parts = split_path(path);
    if (auto found = find_ignoring_case(parts.folder, parts.leaf)) return *found;
    return path;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "no ordinary file";
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace zeb
