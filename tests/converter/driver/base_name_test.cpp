#include <gtest/gtest.h>

#include "converter/driver/zeb2bgl.hpp"
#include "tests/support/test_support.hpp"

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

}  // namespace
}  // namespace zeb
