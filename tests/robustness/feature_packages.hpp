// One small package per feature of the format, built with the package
// writer: the fixtures of the mutation, truncation and full-disk tests and
// the seeds of the fuzz targets. Each comes with the "remove.lst" and the
// section names it is converted with, and converts as it stands.
#pragma once

#include <string>
#include <vector>

#include "tools/package_writer/package_writer.hpp"

namespace zeb::robustness {

struct FeaturePackage {
    std::string name;            // of the feature, usable in file names
    pkg::Package package;
    std::string exclusion_list;  // the "remove.lst" beside it; empty for none
    std::vector<std::string> sections;
};

std::vector<FeaturePackage> feature_packages();

}  // namespace zeb::robustness
