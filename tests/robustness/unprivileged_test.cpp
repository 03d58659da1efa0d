// What a user without root's rights meets and root would pass through: a
// folder it may not list or write, a package or remove.lst it may not read,
// an old output it may not write. Each run, and its dry run before it, ends
// with its documented status and one line, and leaves the folder as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/robustness/unprivileged.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;

const UnprivilegedRuns& runs() {
    static const UnprivilegedRuns r;
    return r;
}

FeaturePackage feature() { return feature_packages().back(); }

std::vector<std::string> arguments(const FeaturePackage& f, bool dry_run = false) {
    std::vector<std::string> a = {"T"};
    if (dry_run) a.insert(a.begin(), "--dry-run");
    a.insert(a.end(), f.sections.begin(), f.sections.end());
    return a;
}

void owned_by_root(const TempFolder& folder, const std::string& name) {
    ASSERT_EQ(::lchown(name.empty() ? folder.path().c_str() : folder.file(name).c_str(), 0, 0), 0) << name;
}

void mode(const TempFolder& folder, const std::string& name, mode_t bits) {
    ASSERT_EQ(::chmod(name.empty() ? folder.path().c_str() : folder.file(name).c_str(), bits), 0) << name;
}

// Whatever a case took away, so that the folder can be read and removed.
void give_back(const TempFolder& folder) {
    ::chmod(folder.path().c_str(), 0755);
    DIR* dir = ::opendir(folder.path().c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        const std::string path = folder.file(entry->d_name);
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), st.st_mode | S_IRUSR);
    }
    ::closedir(dir);
}

// Gives back on leaving whatever a case took away.
struct GivenBack {
    const TempFolder& folder;
    ~GivenBack() { give_back(folder); }
};

struct Denied {
    const char* name;
    bool needs_root;  // to give a file to another user
    bool installed;   // an earlier installation lies in the folder
    std::function<void(const TempFolder&)> prepare;
    int status;
    const char* line;  // the run's last line
};

const Denied kDenied[] = {
    {"folder that cannot be listed", false, false, [](auto& f) { mode(f, "", 0311); }, 3,
     "unable to open T-zeb1.bgl for reading\n"},
    {"package that cannot be read", false, false, [](auto& f) { mode(f, "T.zeb", 0); }, 2,
     "unable to open T.zeb for reading\n"},
    {"folder of another user", true, false,
     [](auto& f) {
         owned_by_root(f, "");
         mode(f, "", 0755);
     },
     3,
     "unable to open T-zeb1.bgl for reading\n"},
    {"old -zeb4 of another user", true, true, [](auto& f) { owned_by_root(f, "T-zeb4.bgl"); }, 3, "T-zeb4.bgl: cannot be replaced: it may not be written: Permission denied\n"},
};

class DeniedToAUser : public ::testing::TestWithParam<Denied> {};

TEST_P(DeniedToAUser, EndsWithItsStatusAndLineAndLeavesTheFolderAsItWas) {
    const Denied& c = GetParam();
    if (!runs().unavailable().empty()) GTEST_SKIP() << "no run without root's rights: " << runs().unavailable();
    if (c.needs_root && !runs().as_root())
        GTEST_SKIP() << "only root can give a file to another user, as this case needs";
    const FeaturePackage f = feature();
    TempFolder folder;
    f.package.write(folder.file("T.zeb"));
    folder.write_text("remove.lst", f.exclusion_list);
    if (c.installed) {
        for (const char* name : {"T-zeb1.bgl", "T-zeb3.bgl", "T-zeb4.bgl"}) folder.write_text(name, "old");
    }
    const auto before = folder.snapshot();
    runs().give(folder);
    const GivenBack given_back{folder};
    c.prepare(folder);
    if (::testing::Test::HasFatalFailure()) return;

    for (bool dry_run : {true, false}) {
        SCOPED_TRACE(dry_run ? "dry run" : "run");
        const testing::RunResult r = runs().convert(folder, arguments(f, dry_run));
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_TRUE(ends_with_line(r.output, c.line)) << r.output;
        if (!dry_run) {
            EXPECT_TRUE(ends_with_one_line(r.output, "T", c.line)) << r.output;
        }
    }
    give_back(folder);
    EXPECT_EQ(folder.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeniedToAUser, ::testing::ValuesIn(kDenied), [](const auto& test) {
    std::string n;
    for (const char* p = test.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// A remove.lst the user may not read excludes nothing, and says so.
TEST(DeniedToAUser, ARemoveLstThatCannotBeReadIsWarnedOfAndTheRestInstalled) {
    if (!runs().unavailable().empty()) GTEST_SKIP() << "no run without root's rights: " << runs().unavailable();
    FeaturePackage f = feature();
    TempFolder plain;
    f.package.write(plain.file("T.zeb"));
    ASSERT_EQ(testing::convert(plain.path(), {"T"}).status, 0);

    TempFolder folder;
    f.package.write(folder.file("T.zeb"));
    folder.write_text("remove.lst", f.exclusion_list);
    runs().give(folder);
    const GivenBack given_back{folder};
    mode(folder, "remove.lst", 0);
    const testing::RunResult r = runs().convert(folder, arguments(f));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string names;
    for (const std::string& s : f.sections) names += (names.empty() ? "" : ", ") + s;
    EXPECT_NE(r.output.find("zeb2bgl: remove.lst cannot be read; nothing is excluded for " + names + "\n"),
              std::string::npos)
        << r.output;
    give_back(folder);
    for (const char* name : {"T-zeb1.bgl", "T-zeb3.bgl", "T-zeb4.bgl"}) EXPECT_EQ(folder.read(name), plain.read(name)) << name;
}

}  // namespace
}  // namespace zeb::robustness
