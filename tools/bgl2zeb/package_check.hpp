// The proof of the way back: the package is converted as zeb2bgl PACKAGE
// converts it, without a file written, and every byte of each output is
// compared with the file it was read from as it is made.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/bytes.hpp"
#include <span>

#include "tools/bgl2zeb/package_from_bgl.hpp"

namespace zeb::back {

// The first place, in the order of the files, where the conversion of the
// package differs from the files given; none when every given file comes
// out byte for byte. Memory: the package and one section's scratch data.
std::optional<Misfit> first_difference(std::span<const std::uint8_t> package, const BglSet& files);

// The three files zeb2bgl PACKAGE makes of the package, in memory (-zeb1,
// -zeb3, -zeb4); none with the converter's line where it refuses it.
struct ConvertedFiles {
    Bytes zeb1, zeb3, zeb4;
};
std::variant<ConvertedFiles, std::string> converted_in_memory(std::span<const std::uint8_t> package);

}  // namespace zeb::back
