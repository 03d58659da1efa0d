// The sections of the three files the converter writes, each walked from
// the position its header field gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "converter/records/bgl_header.hpp"
#include "tools/bgldump/walk.hpp"

namespace zeb::bgl {

void list_zeb1_sections(Context& c);
void list_zeb3_sections(Context& c);
void list_zeb4_sections(Context& c);

// Starts a section whose start the header gives: a heading line and a
// summary entry. False, with a problem, when the start lies outside the file.
bool begin_section(Context& c, const BglHeaderField& field, std::uint32_t start);

// Starts the file's first section, which follows the header directly.
bool begin_first_section(Context& c, const BglHeaderField& field, std::uint32_t start);

// The check between two sections: `end` is where the walk of the one before
// ended, `next` where the next begins (the file's size for the last).
void check_section_end(Context& c, const std::string& name, std::optional<std::uint32_t> end, std::uint32_t next,
                       const std::string& next_name);

}  // namespace zeb::bgl
