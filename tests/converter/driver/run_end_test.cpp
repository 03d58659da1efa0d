// How each end of a run is told: its status, its line, and whether the line
// goes on after the object pass's progress characters or starts its own.
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "converter/conversion.hpp"
#include "converter/driver/run_end.hpp"
#include "converter/exclusions/exclusion_lists.hpp"
#include "platform/files.hpp"
#include "platform/transaction/final_step.hpp"

namespace zeb {
namespace {

struct EndCase {
    const char* name;
    std::function<void()> raise;
    PackageChecked checked;
    int status;
    const char* line;
    bool own_line;
};

// Memory or another resource run out, and a bug, end the run at once; the
// others wait for the check beside the run.
bool ends_at_once(const EndCase& c) { return c.status == kExitUsageOrMemory; }

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RunEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEnds, AreToldWithTheirStatusAndWhereTheirLineStarts) {
    const EndCase& c = GetParam();
    const ReadingPlace place{"object", 3, ""};
    RunEnd end{};
    try {
        c.raise();
        FAIL() << "nothing was raised";
    } catch (...) {
        end = end_of_run("P.zeb", place, c.checked);
    }
    EXPECT_EQ(end.ends_at_once(), ends_at_once(c));
    StringConsole report;
    LineConsole console(report);
    console.write("12 scene objects\n/\b");
    EXPECT_EQ(tell_end(console, end), c.status);
    EXPECT_EQ(report.text(), std::string("12 scene objects\n/\b") + (c.own_line ? "\n" : "") + c.line);
}

const EndCase kEnds[] = {
    {"Stop", [] { throw RunStopped(kExitTooManyObjects, "Ran out of Type 16 space\n"); }, PackageChecked::no,
     kExitTooManyObjects, "Ran out of Type 16 space\n", false},
    {"Damaged", [] { throw DamagedPackage("the file ends inside it"); }, PackageChecked::no, kExitDamagedPackage,
     "P.zeb: damaged package: object section, record 3: the file ends inside it\n", false},
    // The real run meets what its check did not: the package changed since.
    {"ChangedSinceItsCheck", [] { throw DamagedPackage("the file ends inside it"); }, PackageChecked::yes,
     kExitDamagedPackage, "P.zeb: damaged package: object section, record 3: the file ends inside it\n", true},
    {"ListTooLong", [] { throw ExclusionFileTooLong("remove.lst"); }, PackageChecked::no, kExitDamagedPackage,
     "remove.lst: too long: an exclusion list may hold at most 16 MiB\n", false},
    {"FirstOutput", [] { throw FirstOutputUnopened("P"); }, PackageChecked::no, kExitCannotWrite,
     "unable to open P-zeb1.bgl for reading\n", true},
    {"Unwritable", [] { throw FileError("P-zeb4.bgl", "No space left on device"); }, PackageChecked::no,
     kExitCannotWrite, "P-zeb4.bgl: No space left on device\n", true},
    {"PackageUnreadable", [] { throw FileError("P.zeb", "Input/output error"); }, PackageChecked::yes,
     kExitCannotOpenPackage, "P.zeb: Input/output error\n", true},
    {"PartlyInstalled", [] { throw PartlyInstalled("P-zeb1.bgl", "not put back"); }, PackageChecked::no,
     kExitPartlyInstalled, "P-zeb1.bgl: not put back\n", true},
    {"Memory", [] { throw std::bad_alloc(); }, PackageChecked::no, kExitUsageOrMemory,
     "Unable to allocate memory\n", true},
    {"Resource", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread"); },
     PackageChecked::no, kExitUsageOrMemory, "zeb2bgl: a resource ran out: thread: Resource temporarily unavailable\n",
     true},
    {"Bug", [] { throw std::logic_error("a slip"); }, PackageChecked::no, kExitUsageOrMemory,
     "zeb2bgl: internal error: a slip\n", true},
    {"BugWithoutAMessage", [] { throw 7; }, PackageChecked::no, kExitUsageOrMemory, "zeb2bgl: internal error\n", true},
};

INSTANTIATE_TEST_SUITE_P(Each, RunEnds, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace zeb
