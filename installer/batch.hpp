// zebinst without the screen: the folder's packages and sections as text
// (--list), and the installation of named packages with the sections that
// discovery switched on, changed by --exclude and --include (--batch). Both
// use the screen's discovery and launcher.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/tables.hpp"

namespace zeb::installer {

// One --exclude (switch the section on) or --include (off), in the order given.
struct SectionChoice {
    std::string name;
    bool exclude = true;
};

struct BatchChoices {
    std::vector<std::string> packages;  // none: every package
    std::vector<SectionChoice> sections;
};

// Applies the choices to the discovered tables: the named packages alone
// (matched ignoring case, with or without ".zeb"), and each section choice
// on every section of that name (ignoring case). Gives the first name that
// matches nothing, with nothing changed then.
std::optional<std::string> apply_batch_choices(Tables& tables, const BatchChoices& choices);

// One line per package, then one per section, in the screen's order:
//   package NAME: BGL files zeb1 zeb3 zeb4; up to date
//   section NAME: on: NAME.BGL is present; description: TEXT
// (format in zebinst(1)). Every name, file name and description is in the
// escaped form of escaped_name (shown_text.hpp): a line holds no line end of
// a name, and a name no ":". folder is the scenery folder ("" for the
// current).
void print_listing(const Tables& tables, const std::string& folder, std::ostream& out);

}  // namespace zeb::installer
