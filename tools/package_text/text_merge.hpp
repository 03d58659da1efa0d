// zebpack's texts after the first, each an edit of the package so far: an
// [[airport]] (with its runways), [[vor]] or [[ndb]] whose kind and
// identifier (and, for a beacon, frequency) match a record before replaces
// it whole, where several match the one within 5 km of the edit; any other
// record is added; a [[remove]] takes one out; a later [bounds] or
// [vor_frequencies] wins. A match that cannot be made is a TextError at the
// edit's FILE:LINE.
#pragma once

#include <string>

#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"

namespace zeb::text {

// Applies the edits of `text` (read with edits_to_package) to `base`.
void apply_edits(PackageText& base, const PackageText& text, const TextEdits& edits, const std::string& file);

}  // namespace zeb::text
