// The installer's two tables: the packages it can install and the exclusion
// sections of "remove.lst" it can offer, each entry with its selection. Both
// keep the order in which discovery found them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zeb::installer {

struct Package {
    std::string name;  // the file name without ".zeb", as on disk
    bool selected = false;
    // A package offered from an archive of the folder: the archive's file
    // name ("" for a loose package), the entry's name in it and its place
    // among the archive's entries.
    std::string archive{};
    std::string entry_name{};
    std::size_t entry_number = 0;
    // The other archives that hold a package of the same name.
    std::vector<std::string> also_in{};
};

// An archive of the folder that could not be read to its end.
struct ArchiveProblem {
    std::string archive{};
    std::string reason;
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
    std::vector<ArchiveProblem> archive_problems;

    int package_count() const { return static_cast<int>(packages.size()); }
    int section_count() const { return static_cast<int>(sections.size()); }
};

}  // namespace zeb::installer
