#include "platform/paths.hpp"

#include <sys/stat.h>

#include "platform/folder.hpp"

namespace zeb {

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
    const std::string exact = folder + leaf;
    if (file_exists(exact)) return exact;
    // Which case variant is taken is decided in one place: Folder's lookup.
    Folder listed;
    try {
        listed.open(folder);
        return listed.find_ignoring_case(leaf);
    } catch (const FileError&) {
        return std::nullopt;  // a folder that cannot be listed shows no variant
    }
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
