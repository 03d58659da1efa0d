// zeb2bgl under limits of the process's resources: an address space from
// too small to start to large enough for the whole run, which fails the
// checking thread's start, then allocations at every stage. Each run ends
// with a documented status and one line, never a crash; it leaves the
// folder as it was or complete, and no temporary.
#include <gtest/gtest.h>


#include "tests/robustness/converter_runs.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tests/support/package_fixtures.hpp"

namespace zeb::robustness {
namespace {

using testing::TempFolder;
using Snapshot = std::map<std::string, Bytes>;

// The run under an address-space limit of that many KiB.
testing::RunResult convert_within(const TempFolder& folder, const std::vector<std::string>& arguments,
                                  std::uint64_t kib) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh",
                                     std::to_string(kib), testing::zeb2bgl_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

TEST(ResourceLimits, EveryAddressSpaceLimitEndsWithADocumentedStatusAndNothingLeftBehind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs an address space without limit";
#endif
    const FeaturePackage feature = feature_packages().back();
    std::vector<std::string> arguments = {"F"};
    arguments.insert(arguments.end(), feature.sections.begin(), feature.sections.end());
    TempFolder folder;
    feature.package.write(folder.file("F.zeb"));
    folder.write_text("remove.lst", feature.exclusion_list);
    for (const char* name : {"F-zeb1.bgl", "F-zeb2.bgl", "F-zeb3.bgl", "F-zeb4.bgl"}) folder.write_text(name, "old");
    const Snapshot before = folder.snapshot();

    TempFolder clean;
    feature.package.write(clean.file("F.zeb"));
    clean.write_text("remove.lst", feature.exclusion_list);
    const testing::RunResult normal = convert(clean.path(), arguments);
    ASSERT_EQ(normal.status, 0) << normal.output;
    const Snapshot complete = clean.snapshot();

    // Up to where the checking thread's stack fits beside the run's memory:
    // between, the run goes without the thread, and fails again where the
    // thread fits but the run's memory does not.
    bool completed = false;
    std::uint64_t first_failure_after_completion = 0, last_failure = 0;
    for (std::uint64_t kib = 2000; kib <= 20000; kib += 100) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        for (const auto& [name, bytes] : before) folder.write(name, bytes);
        for (const auto& entry : folder.snapshot())
            if (!before.count(entry.first)) ::unlink(folder.file(entry.first).c_str());
        const testing::RunResult r = convert_within(folder, arguments, kib);
        const Snapshot after = folder.snapshot();
        EXPECT_TRUE(temporaries(after).empty()) << r.output;
        // Too little to start the program at all: the system refuses it.
        if (r.status == 127 || (r.status == 1 && r.output.find("ZEB2BGL") == std::string::npos)) continue;
        if (r.status == 0) {
            Snapshot expected = complete;
            EXPECT_EQ(after, expected) << r.output;
            EXPECT_EQ(r.output, normal.output);
            completed = true;
            continue;
        }
        // The report as far as it came, then one line saying what ran out.
        EXPECT_EQ(r.status, 1) << r.output;
        if (completed && first_failure_after_completion == 0) first_failure_after_completion = kib;
        last_failure = kib;
        ASSERT_FALSE(r.output.empty());
        const std::size_t line_start = r.output.rfind('\n', r.output.size() - 2) + 1;
        const std::string line = r.output.substr(line_start);
        // (after progress characters the line starts a line of its own)
        const std::string so_far = r.output.substr(0, line_start);
        EXPECT_TRUE(normal.output.starts_with(so_far) ||
                    normal.output.starts_with(so_far.substr(0, so_far.size() - 1)))
            << r.output;
        EXPECT_TRUE(line == "Unable to allocate memory\n" ||
                    line == "zeb2bgl: ran out of memory or another resource; the folder was left as it was\n" ||
                    line.starts_with("zeb2bgl: a resource ran out: "))
            << r.output;
        EXPECT_EQ(after, before) << r.output;
    }
    EXPECT_TRUE(completed) << "no limit up to 20000 KiB let the run complete";
    // A limit that lets the run complete without the thread and a larger
    // one that the thread's stack leaves too small for the run are at most
    // that stack apart: a small one.
    if (first_failure_after_completion != 0) {
        EXPECT_LT(last_failure - first_failure_after_completion, 1024u)
            << "runs failed from " << first_failure_after_completion << " KiB to " << last_failure
            << " KiB, above a limit that completed";
    }
}

// Open files that run out (ulimit -n) are a file that cannot be opened or
// created: the package (status 2) or an output (3), with one line naming it
// (in the original's words for the package and the first BGL file), the
// folder as it was, from too few to start to enough.
TEST(ResourceLimits, OpenFilesThatRunOutEndAsAFileThatCannotBeOpened) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime tests memory through a pipe of its own; without
    // a free descriptor it takes every object for invalid and ends the run.
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
    TempFolder folder;
    testing::write_one_airport_package(folder.file("T.zeb"));
    const Snapshot before = folder.snapshot();
    bool completed = false;
    int refused = 0;
    for (int files = 3; files <= 16 && !completed; ++files) {
        SCOPED_TRACE(std::to_string(files) + " files");
        const testing::RunResult r = testing::run_program(
            {"/bin/sh", "-c", "ulimit -n \"$1\" && exec \"$2\" T", "sh", std::to_string(files), testing::zeb2bgl_path()},
            folder.path());
        if (r.status == 127) continue;  // too few for the system to start it
        if (r.status == 0) {
            completed = true;
            continue;
        }
        ++refused;
        const std::size_t line_start = r.output.rfind('\n', r.output.size() - 2) + 1;
        const std::string line = r.output.substr(line_start);
        if (r.status == 2) {
            EXPECT_EQ(line, "unable to open T.zeb for reading\n");
        } else {
            EXPECT_EQ(r.status, 3) << r.output;
            EXPECT_TRUE(line == "unable to open T-zeb1.bgl for reading\n" ||
                        line.find(": Too many open files\n") != std::string::npos)
                << line;
        }
        EXPECT_EQ(folder.snapshot(), before);
    }
    EXPECT_TRUE(completed) << "no limit let the run complete";
    EXPECT_GT(refused, 0) << "no limit was too small for the run";
}

}  // namespace
}  // namespace zeb::robustness
