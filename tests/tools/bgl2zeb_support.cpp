#include "tests/tools/bgl2zeb_support.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_support.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::tools_test {

WayBack way_back(const ConvertedFiles& files, bool with_zeb1, bool with_zeb3, bool with_zeb4) {
    const bgl::Image zeb1(files.zeb1), zeb3(files.zeb3), zeb4(files.zeb4);
    back::BglSet set;
    if (with_zeb1) set.zeb1 = back::BglFile{"T-zeb1.bgl", &zeb1};
    if (with_zeb3) set.zeb3 = back::BglFile{"T-zeb3.bgl", &zeb3};
    if (with_zeb4) set.zeb4 = back::BglFile{"T-zeb4.bgl", &zeb4};
    WayBack out;
    try {
        out.recovered = back::recover_from(set);
    } catch (const tools::ToolError& e) {
        out.failure = {e.status(), e.what()};
    }
    return out;
}

bool expect_round_trip(const ConvertedFiles& files, const std::string& where) {
    const WayBack back = way_back(files);
    EXPECT_TRUE(back.recovered) << where << ": " << back.failure.line;
    if (!back.recovered) return false;
    const ConvertedFiles again = convert(back.recovered->package);
    const bool same = again.zeb1 == files.zeb1 && again.zeb3 == files.zeb3 && again.zeb4 == files.zeb4;
    EXPECT_TRUE(same) << where << ": the package converts to other files (-zeb1 " << (again.zeb1 == files.zeb1)
                      << ", -zeb3 " << (again.zeb3 == files.zeb3) << ", -zeb4 " << (again.zeb4 == files.zeb4) << ")";
    return same;
}

pkg::Package sample_package() {
    const Bytes text = testing::read_file(ZEB_SAMPLE_TEXT);
    return text::text_to_package(std::string(text.begin(), text.end()), "bayarea.txt").package;
}

}  // namespace zeb::tools_test
