// The installer's two tables: the packages it can install and the exclusion
// sections of "remove.lst" it can offer, each entry with its selection. Both
// keep the order in which discovery found them.
#pragma once

#include <string>
#include <vector>

namespace zeb::installer {

struct Package {
    std::string name;  // the file name without ".zeb", as on disk
    bool selected = false;
};

struct Section {
    std::string name;         // passed to the converter
    std::string description;  // shown on the screen
    bool selected = false;
    std::string switched_on_by;  // the file "NAME.BGL" that switched it on at start
};

struct Tables {
    std::vector<Package> packages;
    std::vector<Section> sections;
    // remove.lst is longer than the 16 MiB that are read of it: no section
    // is offered (the converter refuses every run while it stays so).
    bool exclusion_file_too_long = false;

    int package_count() const { return static_cast<int>(packages.size()); }
    int section_count() const { return static_cast<int>(sections.size()); }
};

}  // namespace zeb::installer
