// Comparing the text buffer with what a screen should show: text given in
// Unicode (box drawing, check marks) against the cells' code page 437 codes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/dos_on_linux/text_video.hpp"

namespace zeb::installer::checks {

// The characters of a run of cells, as Unicode.
std::u32string cells_text(const dos::TextVideo& video, int column, int row, int count);

// Checks that the cells from (column, row) on show text, each with the
// attribute.
::testing::AssertionResult shows(const dos::TextVideo& video, int column, int row, std::u32string_view text,
                                 std::uint8_t attribute);

}  // namespace zeb::installer::checks
