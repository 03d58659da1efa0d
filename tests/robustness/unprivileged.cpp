#include "tests/robustness/unprivileged.hpp"

#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb::robustness {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

// True when every folder above path lets other users pass.
bool others_reach(const std::string& path) {
    std::filesystem::path p = std::filesystem::path(path).parent_path();
    for (; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

}  // namespace

UnprivilegedRuns::UnprivilegedRuns() {
    as_root_ = ::geteuid() == 0;
    if (!as_root_) return;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0) {
        unavailable_ = "this machine has no user \"nobody\" to drop root's rights to";
        return;
    }
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    if (::access(kSetpriv, X_OK) != 0) {
        unavailable_ = std::string(kSetpriv) + " (util-linux) is missing, so root's rights cannot be dropped";
        return;
    }
    if (!others_reach(bin_.path())) {
        unavailable_ = "the temporary folder " + bin_.path() + " lies where other users cannot reach; set TMPDIR";
        return;
    }
    std::filesystem::copy_file(testing::zeb2bgl_path(), bin_.file("zeb2bgl"));
    if (::chmod(bin_.path().c_str(), 0755) != 0 || ::chmod(bin_.file("zeb2bgl").c_str(), 0755) != 0)
        unavailable_ = "a copy of zeb2bgl cannot be made reachable for other users";
}

void UnprivilegedRuns::give(const testing::TempFolder& folder) const {
    if (!as_root_) return;
    bool given = ::lchown(folder.path().c_str(), uid_, gid_) == 0;
    if (DIR* dir = ::opendir(folder.path().c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && ::lchown(folder.file(name).c_str(), uid_, gid_) != 0) given = false;
        }
        ::closedir(dir);
    }
    if (!given) throw std::runtime_error("cannot give " + folder.path() + " and its files to user " + std::to_string(uid_));
}

testing::RunResult UnprivilegedRuns::convert(const testing::TempFolder& folder,
                                             const std::vector<std::string>& arguments) const {
    if (!as_root_) return testing::convert(folder.path(), arguments);
    std::vector<std::string> argv = {kSetpriv, "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                     "--clear-groups", bin_.file("zeb2bgl")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

}  // namespace zeb::robustness
