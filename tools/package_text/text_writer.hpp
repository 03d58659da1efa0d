// The package as TOML text: one table per record, in package order, each
// field named and exact, with the degrees, megahertz and metres that the
// values stand for in comments.
#pragma once

#include <string>
#include <vector>

#include "tools/package_text/package_text.hpp"

namespace zeb::text {

// How the values are written. In units, every field whose meaning is known
// is written in its unit (degrees, degrees true, megahertz, kilohertz) where
// that unit packs back to the very same bytes, and as the package's own
// value otherwise; raw, every field is the package's own value with its
// unit in a comment.
enum class TextForm { units, raw };

// `source` names the package in the opening comment; `damage`, when not
// empty, is said there and beside the tail.
std::string package_to_text(const PackageText& package, const std::string& source, const std::string& damage,
                            TextForm form = TextForm::units);

// The tables alone, for a tool that writes its own opening comment. An
// airport's note, where given, follows its number in its table's comment.
std::string package_tables(const PackageText& package, const std::string& damage,
                           const std::vector<std::string>& airport_notes = {}, TextForm form = TextForm::units);

}  // namespace zeb::text
