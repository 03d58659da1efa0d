#include <gtest/gtest.h>

#include "converter/driver/zeb2bgl.hpp"
#include "tests/support/package_fixtures.hpp"
#include "tests/support/test_support.hpp"

#include <stdexcept>

namespace zeb {
namespace {

TEST(BaseName, IsCutAtTheFirstDotOfTheLastComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC.ZEB", "ABC"},         {"ABC", "ABC"},
        {"ABC.x.zeb", "ABC"},       {"../pkgs/ABC.zeb", "../pkgs/ABC"},
        {"..\\pkgs\\ABC", "..\\pkgs\\ABC"}, {"./dir.v2/KSFO.zeb", "./dir.v2/KSFO"},
        {".zeb", ""},               {"dir/.hidden.zeb", "dir/"},
    };
    for (const auto& [argument, base] : cases) EXPECT_EQ(base_name_of(argument), base) << argument;
}

TEST(Driver, WithoutAPackageNameItShowsTheSyntax) {
    StringConsole console;
    EXPECT_EQ(run_zeb2bgl({"zeb2bgl"}, console, console), kExitUsageOrMemory);
    const std::string& text = console.text();
    EXPECT_EQ(text.rfind(testing::kBanner, 0), 0u);
    EXPECT_NE(text.find("\nSyntax: zeb2bgl Packagename\n"), std::string::npos);
    EXPECT_EQ(text.find("Installing"), std::string::npos);
}

// A console that fails as no console of the program does: a slip of the
// program's own.
class SlippingConsole final : public Console {
public:
    void write(std::string_view) override { throw std::logic_error("a slip"); }
};

TEST(Driver, ABugOfTheProgramIsSaidAsAnInternalErrorAndChangesNothing) {
    testing::TempFolder folder;
    testing::write_one_airport_package(folder.file("P.zeb"));
    const auto before = folder.snapshot();
    StringConsole report;
    SlippingConsole warnings;  // its first line: the section NOSUCH that selects nothing
    EXPECT_EQ(run_zeb2bgl({"zeb2bgl", folder.file("P"), "NOSUCH"}, report, warnings), kExitUsageOrMemory);
    const std::string& text = report.text();
    EXPECT_TRUE(text.ends_with("\nzeb2bgl: internal error: a slip\n")) << text;
    EXPECT_EQ(text.find("memory"), std::string::npos) << text;
    EXPECT_EQ(folder.snapshot(), before);
}

}  // namespace
}  // namespace zeb
