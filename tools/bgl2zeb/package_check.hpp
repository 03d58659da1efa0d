// The proof of the way back: the package is converted as zeb2bgl PACKAGE
// converts it, without a file written, and every byte of each output is
// compared with the file it was read from as it is made.
#pragma once

#include <optional>
#include <span>

#include "tools/bgl2zeb/package_from_bgl.hpp"

namespace zeb::back {

// The first place, in the order of the files, where the conversion of the
// package differs from the files given; none when every given file comes
// out byte for byte. Memory: the package and one section's scratch data.
std::optional<Misfit> first_difference(std::span<const std::uint8_t> package, const BglSet& files);

}  // namespace zeb::back
