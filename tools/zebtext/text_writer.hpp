// The package as TOML text: one table per record, in package order, each
// field named and exact, with the degrees, megahertz and metres that the
// values stand for in comments.
#pragma once

#include <string>
#include <vector>

#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

// `source` names the package in the opening comment; `damage`, when not
// empty, is said there and beside the tail.
std::string package_to_text(const PackageText& package, const std::string& source, const std::string& damage);

// The tables alone, for a tool that writes its own opening comment. An
// airport's note, where given, follows its number in its table's comment.
std::string package_tables(const PackageText& package, const std::string& damage,
                           const std::vector<std::string>& airport_notes = {});

}  // namespace zeb::text
