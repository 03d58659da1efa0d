// The name of a test over one feature package: the feature's name in the
// characters that test names allow.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/robustness/feature_packages.hpp"

namespace zeb::robustness {

// Shown for the parameter in test names and messages.
inline void PrintTo(const FeaturePackage& feature, std::ostream* out) { *out << feature.name; }

inline std::string feature_test_name(const ::testing::TestParamInfo<FeaturePackage>& param) {
    std::string name = param.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

}  // namespace zeb::robustness
