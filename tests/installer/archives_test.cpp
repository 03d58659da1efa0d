// Packages inside archives: what is offered, what taking one out writes, and
// every way an archive can be hostile, damaged or too big. Each test writes
// its small archives itself.
#include "installer/archives.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>

#include "installer/discovery.hpp"
#include "platform/files.hpp"
#include "tests/installer/archive_fixtures.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::installer {
namespace {

using checks::ArchiveFormat;
using checks::ArchiveItem;
using Kind = ArchiveItem::Kind;
using testing::TempFolder;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes random_bytes(std::size_t size) {
    std::mt19937 random(7);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::string> names_of(const ArchiveListing& listing) {
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : listing.packages) names.push_back(entry.package);
    return names;
}

// The package the tables offer under that name.
Package offered(const std::string& folder, const std::string& name) {
    const Tables tables = discover_packages_and_sections(folder);
    for (const Package& package : tables.packages) {
        if (package.name == name) return package;
    }
    ADD_FAILURE() << "no package " << name << " offered";
    return {};
}

std::optional<std::string> take_out(const std::string& folder, const Package& package,
                                    const ExtractionLimits& limits = {}) {
    return take_out_of_archive(folder, package, [] {}, limits);
}

// The folder holds these names and nothing else.
void expect_names(const TempFolder& folder, std::set<std::string> expected) {
    std::set<std::string> names;
    for (const auto& [name, content] : folder.snapshot()) names.insert(name);
    EXPECT_EQ(names, expected);
}

TEST(ArchiveNames, AreKnownByTheirEndingsInAnyCase) {
    for (const char* name : {"a.zip", "A.ZIP", "b.lzh", "b.LHA", "c.7z", "d.tar.gz", "D.TGZ"})
        EXPECT_TRUE(is_archive_name(name)) << name;
    for (const char* name : {"a.zeb", "zip", ".zip", "a.tar", "a.gz", "a.zip.txt", "a7z"})
        EXPECT_FALSE(is_archive_name(name)) << name;
}

TEST(ArchiveNames, AnEntryIsTakenByItsLeafName) {
    const std::pair<const char*, const char*> cases[] = {
        {"X.zeb", "X.zeb"},          {"sub/dir/X.zeb", "X.zeb"}, {"../X.zeb", "X.zeb"},
        {"/abs/X.zeb", "X.zeb"},     {"C:\\X.zeb", "X.zeb"},     {"..\\X.zeb", "X.zeb"},
        {"C:X.zeb", "X.zeb"},        {"sub/", ""},
    };
    for (const auto& [name, leaf] : cases) EXPECT_EQ(entry_leaf(name), leaf) << name;
}

// Every format offers its ordinary files named NAME.zeb by their leaves, in
// the archive's order, and passes over links, devices, folders and other
// files, whatever they are named.
TEST(ArchiveListing, OffersPlainPackageFilesByLeafAndPassesOverEverythingElse) {
    for (const ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::seven_zip, ArchiveFormat::tar_gz}) {
        TempFolder folder;
        std::vector<ArchiveItem> items = {
            {"sub/KSFO.zeb", bytes_of("ksfo")},
            {"../Climb.zeb", bytes_of("climb")},
            {"/abs/Abs.ZEB", bytes_of("abs")},
            {"C:\\Drive.zeb", bytes_of("drive")},
            {"..\\Back.zeb", bytes_of("back")},
            {"readme.txt", bytes_of("read me")},
            {"two.parts.zeb", bytes_of("x")},
            {"Folder.zeb", {}, Kind::folder},
            {"Link.zeb", {}, Kind::symbolic_link, "/etc/passwd"},
        };
        // ZIP and 7z hold no hard links or devices.
        if (format == ArchiveFormat::tar_gz) {
            items.push_back({"Hard.zeb", {}, Kind::hard_link, "sub/KSFO.zeb"});
            items.push_back({"Dev.zeb", {}, Kind::device});
        }
        checks::write_archive(folder.file("a"), format, items);
        const ArchiveListing listing = list_archive_packages(folder.file("a"));
        EXPECT_EQ(listing.problem, "") << static_cast<int>(format);
        EXPECT_EQ(names_of(listing), (std::vector<std::string>{"KSFO", "Climb", "Abs", "Drive", "Back"}))
            << static_cast<int>(format);
    }
}

// The DOS era's archiver: LHA, names with backslashes, capital letters.
TEST(ArchiveListing, ReadsAnLhaArchiveOfTheDosArchiver) {
    TempFolder folder;
    checks::write_stored_lha(folder.file("KSFO.LZH"), {{"README.TXT", bytes_of("read me\r\n")},
                                                       {"SCENERY\\KSFO.ZEB", bytes_of("the package")}});
    const ArchiveListing listing = list_archive_packages(folder.file("KSFO.LZH"));
    EXPECT_EQ(listing.problem, "");
    EXPECT_EQ(names_of(listing), std::vector<std::string>{"KSFO"});
    EXPECT_EQ(take_out(folder.path(), offered(folder.path(), "KSFO")), std::nullopt);
    EXPECT_EQ(folder.read("KSFO.ZEB"), bytes_of("the package"));
}

// Names that climb out land in the folder under their leaves, with their
// bytes; nothing appears beside the folder and no link is made.
TEST(TakingOut, WritesEachPackageUnderItsLeafInsideTheFolderOnly) {
    TempFolder outer;
    const std::string folder = outer.file("scenery");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    checks::write_archive(folder + "/pack.zip", ArchiveFormat::zip,
                          {{"sub/KSFO.zeb", bytes_of("ksfo")},
                           {"../Climb.zeb", bytes_of("climb")},
                           {"/tmp/Abs.zeb", bytes_of("abs")},
                           {"C:\\Drive.zeb", bytes_of("drive")},
                           {"Link.zeb", {}, Kind::symbolic_link, "../Climb.zeb"}});
    for (const char* name : {"KSFO", "Climb", "Abs", "Drive"}) {
        EXPECT_EQ(take_out(folder, offered(folder, name)), std::nullopt) << name;
    }
    for (const auto& [name, text] : std::map<std::string, std::string>{
             {"KSFO.zeb", "ksfo"}, {"Climb.zeb", "climb"}, {"Abs.zeb", "abs"}, {"Drive.zeb", "drive"}}) {
        EXPECT_EQ(testing::read_file(folder + "/" + name), bytes_of(text)) << name;
        struct stat st;
        ASSERT_EQ(::lstat((folder + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    EXPECT_FALSE(outer.exists("Climb.zeb"));
    EXPECT_FALSE(file_exists("/tmp/Abs.zeb"));
    struct stat st;
    EXPECT_NE(::lstat((folder + "/Link.zeb").c_str(), &st), 0);

    // A link entry is never offered; asked for by its place all the same,
    // it is refused.
    Package link;
    link.name = "Link";
    link.archive = "pack.zip";
    link.entry_name = "Link.zeb";
    link.entry_number = 4;
    EXPECT_EQ(take_out(folder, link), "pack.zip: changed since it was read");
    EXPECT_NE(::lstat((folder + "/Link.zeb").c_str(), &st), 0);
}

TEST(TakingOut, NeverReplacesAPackageFileOfTheFolderInAnyCase) {
    TempFolder folder;
    checks::write_archive(folder.file("pack.zip"), ArchiveFormat::zip, {{"KLM.zeb", bytes_of("from the archive")}});
    const Package package = offered(folder.path(), "KLM");
    folder.write_text("klm.ZEB", "mine");
    EXPECT_EQ(take_out(folder.path(), package),
              "pack.zip: KLM.zeb is in the folder already and is not replaced from the archive");
    EXPECT_EQ(folder.read("klm.ZEB"), bytes_of("mine"));
    expect_names(folder, {"klm.ZEB", "pack.zip"});
}

// The number of bytes a refusal says were written before it.
std::uint64_t written_before(const std::string& line) {
    const std::size_t at = line.rfind("refused after ");
    if (at == std::string::npos) return 0;
    return std::strtoull(line.c_str() + at + 14, nullptr, 10);
}

// An entry too large, or compressed like a bomb, is refused before more than
// the limit is written, and leaves nothing in the folder.
TEST(TakingOut, RefusesTooLargeAndBombEntriesBeforeTheLimitIsWritten) {
    struct Case {
        const char* what;
        ArchiveItem item;
        ExtractionLimits limits;
        std::string refusal;  // the start of the line
        bool lie = false;     // the archive claims 1000 bytes
    };
    const Case cases[] = {
        // The stated size is over the cap: nothing is written.
        {"stated size", {"Big.zeb", random_bytes(300 << 10)}, {256 << 10, 100, 1 << 20},
         "pack.zip: Big.zeb is larger than 262144 bytes (307200 bytes): refused"},
        {"stated size at 64 MiB", {"Big.zeb", {}, Kind::file, {}, kMaxPackageSize + 1}, {},
         "pack.zip: Big.zeb is larger than 64 MiB (67108865 bytes): refused"},
        // 48 MiB of zeros in some 50 KiB: under the cap, but a bomb.
        {"ratio", {"Bomb.zeb", {}, Kind::file, {}, 48 << 20}, {}, "pack.zip: Bomb.zeb is compressed more than 100 to 1"},
        // Sizes that lie are not believed: the bytes are counted.
        {"ratio, size a lie", {"Bomb.zeb", {}, Kind::file, {}, 48 << 20}, {},
         "pack.zip: Bomb.zeb is compressed more than 100 to 1", true},
        {"size, a lie", {"Big.zeb", {}, Kind::file, {}, 8 << 20}, {1 << 20, UINT64_MAX, 0},
         "pack.zip: Big.zeb is larger than 1 MiB: refused after 1048576 bytes", true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        checks::write_archive(folder.file("pack.zip"), ArchiveFormat::zip, {c.item});
        if (c.lie) checks::patch_first_zip_entry(folder.file("pack.zip"), std::nullopt, 1000);
        const Package package = offered(folder.path(), c.item.name.substr(0, c.item.name.size() - 4));
        const auto refusal = take_out(folder.path(), package, c.limits);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->substr(0, c.refusal.size()), c.refusal) << c.what << ": " << *refusal;
        EXPECT_LE(written_before(*refusal), c.limits.max_size) << c.what;
        expect_names(folder, {"pack.zip"});
    }
}

// A package that compresses well is not a bomb: the largest made here
// compress 11 times, a package of one repeated record far more.
TEST(TakingOut, TakesOutAPackageThatCompressesWellButNotLikeABomb) {
    TempFolder folder;
    Bytes repeated;
    for (std::uint32_t i = 0; i < (3u << 20) / 16; ++i) {
        const Bytes record = bytes_of("KSFO record ");
        repeated.insert(repeated.end(), record.begin(), record.end());
        for (int shift = 0; shift < 32; shift += 8) repeated.push_back(static_cast<std::uint8_t>(i >> shift));
    }
    checks::write_archive(folder.file("pack.7z"), ArchiveFormat::seven_zip, {{"Dense.zeb", repeated}});
    EXPECT_EQ(take_out(folder.path(), offered(folder.path(), "Dense")), std::nullopt);
    EXPECT_EQ(folder.read("Dense.zeb"), repeated);
}

// A damaged archive names itself and what is wrong, in one line, and leaves
// nothing behind; a cut ZIP archive still offers the packages before the
// cut, a cut compressed tar none.
TEST(TakingOut, DamagedEncryptedAndUnknownArchivesSayWhatIsWrongAndLeaveNothing) {
    TempFolder folder;
    const Bytes whole = random_bytes(40000);
    checks::write_archive(folder.file("cut.zip"), ArchiveFormat::zip_stored,
                          {{"First.zeb", bytes_of("first")}, {"Second.zeb", whole}});
    checks::cut_file(folder.file("cut.zip"), 20000);
    checks::write_archive(folder.file("method.zip"), ArchiveFormat::zip_stored, {{"Method.zeb", bytes_of("method")}});
    checks::patch_first_zip_entry(folder.file("method.zip"), 15, std::nullopt);
    checks::write_encrypted_zip(folder.file("secret.zip"), {{"Secret.zeb", bytes_of("secret")}}, "pass");
    checks::write_archive(folder.file("cut.tgz"), ArchiveFormat::tar_gz, {{"Gz.zeb", whole}});
    checks::cut_file(folder.file("cut.tgz"), 20000);
    folder.write_text("text.zip", "not an archive\n");

    const Tables tables = discover_packages_and_sections(folder.path());
    std::map<std::string, std::string> problems;
    for (const ArchiveProblem& problem : tables.archive_problems) problems[problem.archive] = problem.reason;
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_TRUE(problems["cut.zip"].starts_with("cannot be read: ")) << problems["cut.zip"];
    EXPECT_TRUE(problems["cut.tgz"].starts_with("cannot be read: ")) << problems["cut.tgz"];
    EXPECT_EQ(problems["text.zip"], "cannot be read: Unrecognized archive format");
    for (const Package& package : tables.packages) EXPECT_NE(package.archive, "cut.tgz") << package.name;

    EXPECT_EQ(take_out(folder.path(), offered(folder.path(), "First")), std::nullopt);
    EXPECT_EQ(folder.read("First.zeb"), bytes_of("first"));
    const std::pair<const char*, const char*> refused[] = {
        {"Second", "cut.zip: Second.zeb cannot be taken out: "},
        {"Method", "method.zip: Method.zeb cannot be taken out: "},
        {"Secret", "secret.zip: Secret.zeb is encrypted"},
    };
    for (const auto& [name, start] : refused) {
        const auto problem = take_out(folder.path(), offered(folder.path(), name));
        ASSERT_TRUE(problem) << name;
        EXPECT_TRUE(problem->starts_with(start)) << *problem;
        EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    }
    expect_names(folder, {"cut.zip", "method.zip", "secret.zip", "cut.tgz", "text.zip", "First.zeb"});
}

// The folder's own listing: loose packages first, then the archives' by
// archive name and their order inside; a name offered once, the first
// offer kept.
TEST(ArchiveDiscovery, OffersArchivePackagesAfterTheLooseOnesAndEachNameOnce) {
    TempFolder folder;
    folder.write_text("A.zeb", "loose");
    checks::write_archive(folder.file("b.zip"), ArchiveFormat::zip, {{"X.zeb", bytes_of("b")}, {"a.ZEB", bytes_of("b")}});
    checks::write_archive(folder.file("a.zip"), ArchiveFormat::zip,
                          {{"Y.zeb", bytes_of("a")}, {"x.zeb", bytes_of("a")}, {"in/x.zeb", bytes_of("a")}});
    const Tables tables = discover_packages_and_sections(folder.path());
    struct Expected {
        std::string name, archive, entry;
        std::vector<std::string> also_in;
    };
    const std::vector<Expected> expected = {
        {"A", "", "", {"b.zip"}},
        {"Y", "a.zip", "Y.zeb", {}},
        {"x", "a.zip", "x.zeb", {"b.zip"}},
    };
    ASSERT_EQ(tables.packages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Package& package = tables.packages[i];
        EXPECT_EQ(package.name, expected[i].name);
        EXPECT_EQ(package.archive, expected[i].archive) << package.name;
        EXPECT_EQ(package.entry_name, expected[i].entry) << package.name;
        EXPECT_EQ(package.also_in, expected[i].also_in) << package.name;
        EXPECT_TRUE(package.selected) << package.name;
    }
}

TEST(ArchiveDiscovery, ALeftoverTemporaryGoesUnderTheLockAndNothingElse) {
    TempFolder folder;
    for (const char* name : {"$zebinst-abcdef.tmp", "$zebinst-abcdefg.tmp", "$zebinst-abcdef.txt", "$zebABCDEF01-abcdef.tmp"})
        folder.write_text(name, "x");
    Folder open;
    open.open(folder.path());
    EXPECT_EQ(remove_leftover_temporaries(open), 0u);  // not locked: nothing
    open.lock([] {});
    EXPECT_EQ(remove_leftover_temporaries(open), 1u);
    expect_names(folder, {"$zebinst-abcdefg.tmp", "$zebinst-abcdef.txt", "$zebABCDEF01-abcdef.tmp"});
}

}  // namespace
}  // namespace zeb::installer
