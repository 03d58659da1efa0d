// A package as the text tools see it: the typed records of the package
// writer, and, for a package that ends inside an item or runs on past its
// last section, the item after which the package stops and the bytes that
// follow it. Every byte sequence has exactly one such form, so a package
// goes to text and back unchanged whatever it holds.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/bytes.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::text {

using pkg::Part;
using zeb::part_name;
using zeb::part_named;

struct Tail {
    Part after = Part::atis;  // the last item present
    Bytes bytes;              // what follows it: an incomplete item, or bytes past the end
};

struct PackageText {
    pkg::Package package;
    std::optional<Tail> tail;

    // False for the parts that lie beyond the tail.
    bool has(Part part) const { return !tail || part <= tail->after; }
};

// The package's bytes: its items in order up to the tail, then the tail.
Bytes assemble(const PackageText& text);

// Reads a package's bytes into records. A package that ends inside an item
// keeps what comes before it and the rest as the tail; so do bytes after the
// last ATIS entry. `damage` says what happened, and is empty when the
// package is whole; for a package that ends inside an item in the words of
// the converter's refusal ("airport section, record 2: the file ends inside
// it").
struct ParsedPackage {
    PackageText text;
    std::string damage;
    bool ends_inside = false;  // the package ends inside an item
};
ParsedPackage parse_package(std::span<const std::uint8_t> bytes);

}  // namespace zeb::text
