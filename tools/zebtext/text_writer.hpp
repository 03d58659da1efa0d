// The package as TOML text: one table per record, in package order, each
// field named and exact, with the degrees, megahertz and metres that the
// values stand for in comments.
#pragma once

#include <string>

#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

// `source` names the package in the opening comment; `damage`, when not
// empty, is said there and beside the tail.
std::string package_to_text(const PackageText& package, const std::string& source, const std::string& damage);

}  // namespace zeb::text
