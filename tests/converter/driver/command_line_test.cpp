// The converter's command line as a user types it: section names that select
// nothing are warned of on standard error while standard output keeps its
// text, and --dry-run counts wherever it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::TempFolder;

struct Streams {
    int status;
    std::string out;
    std::string err;
};

// zeb2bgl run in the folder with its standard error caught apart, in a file
// outside the folder.
Streams convert(const TempFolder& folder, const std::vector<std::string>& arguments) {
    TempFolder elsewhere;
    const std::string err_path = elsewhere.file("stderr");
    std::vector<std::string> argv = {"/bin/sh", "-c", "e=$1; shift; exec \"$0\" \"$@\" 2>\"$e\"",
                                     testing::zeb2bgl_path(), err_path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const testing::RunResult r = testing::run_program(argv, folder.path());
    const Bytes err = elsewhere.exists("stderr") ? elsewhere.read("stderr") : Bytes{};
    return {r.status, r.output, std::string(err.begin(), err.end())};
}

void write_package(const TempFolder& folder, const std::string& name) {
    testing::write_one_airport_package(folder.file(name));
}

TEST(CommandLine, SectionNamesThatSelectNothingAreWarnedOfOnStandardError) {
    TempFolder folder;
    write_package(folder, "F.zeb");
    const Streams plain = convert(folder, {"F"});
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(plain.err, "");
    folder.write_text("remove.lst", "[BAYAREA/Bay Area]\naKSFO\n");
    EXPECT_EQ(convert(folder, {"F"}).err, "");

    const Streams typo = convert(folder, {"F", "BAYAERA"});
    EXPECT_EQ(typo.status, 0);
    EXPECT_EQ(typo.out, plain.out);
    EXPECT_EQ(typo.err, "zeb2bgl: remove.lst has no section BAYAERA; nothing is excluded for it\n");

    const Streams mixed = convert(folder, {"F", "bayarea", "BAY", "X", "BAY"});
    EXPECT_EQ(mixed.status, 0);
    EXPECT_NE(mixed.out.find("Excluding APT: KSFO \n"), std::string::npos) << mixed.out;
    EXPECT_EQ(mixed.err,
              "zeb2bgl: remove.lst has no section BAY; nothing is excluded for it\n"
              "zeb2bgl: remove.lst has no section X; nothing is excluded for it\n");

    // The same with a dry run, which prints the same text and more.
    const Streams dry = convert(folder, {"--dry-run", "F", "BAYAERA"});
    EXPECT_EQ(dry.err, typo.err);
}

TEST(CommandLine, NamedSectionsWithoutARemoveListAreWarnedOfOnce) {
    TempFolder folder;
    write_package(folder, "F.zeb");
    const std::string plain = convert(folder, {"F"}).out;
    const Streams missing = convert(folder, {"F", "BAYAREA", "FS5"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, plain);
    EXPECT_EQ(missing.err, "zeb2bgl: no remove.lst in the current folder; nothing is excluded for BAYAREA, FS5\n");

    // A list that is there but is no file that can be read.
    for (const auto& make : {+[](const std::string& p) { return ::mkfifo(p.c_str(), 0600); },
                             +[](const std::string& p) { return ::mkdir(p.c_str(), 0700); }}) {
        ASSERT_EQ(make(folder.file("remove.lst")), 0);
        const Streams unreadable = convert(folder, {"F", "BAYAREA"});
        EXPECT_EQ(unreadable.status, 0);
        EXPECT_EQ(unreadable.out, plain);
        EXPECT_EQ(unreadable.err, "zeb2bgl: remove.lst cannot be read; nothing is excluded for BAYAREA\n");
        ::remove(folder.file("remove.lst").c_str());
    }
}

TEST(CommandLine, DryRunCountsInEveryPlace) {
    TempFolder folder;
    write_package(folder, "F.zeb");
    // A section with an empty name is selected by every name given, so a
    // --dry-run taken as a section name would exclude KSFO.
    folder.write_text("remove.lst", "[/every name]\naKOAK\n[S/x]\naKSFO\n");
    const auto before = folder.snapshot();
    const Streams first = convert(folder, {"--dry-run", "F"});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("\nDry run: nothing was created, changed or deleted.\n"), std::string::npos);
    EXPECT_EQ(first.out.find("Excluding"), std::string::npos) << first.out;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"F", "--dry-run"}, {"F.ZEB", "--dry-run", "--dry-run"}}) {
        const Streams r = convert(folder, arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, first.out) << arguments.back();
        EXPECT_EQ(r.err, "");
    }
    const Streams with_section = convert(folder, {"F", "S", "--dry-run"});
    EXPECT_EQ(with_section.out, convert(folder, {"--dry-run", "F", "S"}).out);
    EXPECT_NE(with_section.out.find("Excluding APT: KSFO \n"), std::string::npos) << with_section.out;
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(CommandLine, APackageNamedLikeTheOptionWinsOnlyInThePackagesPlace) {
    TempFolder folder;
    write_package(folder, "F.zeb");
    write_package(folder, "--dry-run.zeb");
    const Streams named = convert(folder, {"--dry-run", "F"});
    EXPECT_EQ(named.status, 0);
    EXPECT_NE(named.out.find("Installing --dry-run\n"), std::string::npos) << named.out;
    EXPECT_TRUE(folder.exists("--dry-run-zeb1.bgl"));

    const auto before = folder.snapshot();
    const Streams later = convert(folder, {"F", "--dry-run"});
    EXPECT_EQ(later.status, 0);
    EXPECT_NE(later.out.find("Installing F\n"), std::string::npos) << later.out;
    EXPECT_NE(later.out.find("\nDry run: "), std::string::npos) << later.out;
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(CommandLine, ASectionNamedLikeTheOptionIsASectionInASectionsPlace) {
    TempFolder folder;
    write_package(folder, "F.zeb");
    folder.write_text("remove.lst", "[--DRY-RUN/Dry scenery]\naKSFO\n");
    const Streams r = convert(folder, {"F", "--dry-run"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Excluding APT: KSFO \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Dry run"), std::string::npos) << r.out;
    EXPECT_TRUE(folder.exists("F-zeb1.bgl"));
    // Only a section of exactly that name is one: "--dry" would select the
    // option by its first letters.
    folder.write_text("remove.lst", "[--dry/Dry]\naKSFO\n");
    const Streams option = convert(folder, {"F", "--dry-run"});
    EXPECT_NE(option.out.find("\nDry run: "), std::string::npos) << option.out;
}

// The converter's own warnings stand on standard error, once, and standard
// output holds only the report's fixed lines; a dry run does the same.
TEST(CommandLine, WarningsAddedToTheReportGoToStandardError) {
    TempFolder folder;
    pkg::Package p;
    p.vor_frequencies = {10800, 10800};
    p.vors = {testing::vor("OUT", 11800)};
    pkg::SceneryObject o;
    o.lower_latitude = o.upper_latitude = 89.0;
    o.upper_longitude = 0.01;
    p.objects = {o};
    p.write(folder.file("W.zeb"));
    const std::string expected_err =
        "zeb2bgl: VOR OUT on 118.00 MHz lies outside the package's frequency range; "
        "the frequency table cannot lead to it\n"
        "zeb2bgl: object 1 lies beyond the object grid's latitudes; placed at its edge\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"W"}, {"--dry-run", "W"}}) {
        const Streams r = convert(folder, arguments);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, expected_err) << arguments[0];
        EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("lies beyond"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Processed 1 VORs, Excluded 0\n"), std::string::npos) << r.out;
    }
    // Where both go to one place, each warning stands on a line of its own,
    // the object's after the progress characters' line.
    const testing::RunResult both = testing::run_program({testing::zeb2bgl_path(), "W"}, folder.path());
    ASSERT_EQ(both.status, 0) << both.output;
    EXPECT_NE(both.output.find("\nzeb2bgl: VOR OUT on 118.00 MHz"), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("/\b\nzeb2bgl: object 1 lies beyond"), std::string::npos) << both.output;
}

}  // namespace
}  // namespace zeb
