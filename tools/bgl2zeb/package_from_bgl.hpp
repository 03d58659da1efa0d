// The way back from the three BGL files to a package: the records each file
// holds, read into the package writer's typed records, with the values the
// files do not hold chosen so that the converter makes the very same bytes
// of them again (package_check.hpp proves it).
//
// Where several packages give the same bytes, the simplest is taken: fields
// the converter never copies are 0 or empty, a count is the number of
// records (-1 for an NDB or point-record section that is present and
// empty), ATIS codes the converter fills in are 0, a VOR's frequency is the
// lowest of its channel, and a scenery object's box has the shortest
// decimal degrees that fall into its rows and columns; consecutive rows of
// one object's cells make one object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/program/tool_error.hpp"
#include "tools/bgldump/bgl_image.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::back {

// The three kinds of BGL file, by the number their header and name carry.
inline constexpr int kFileNumbers[] = {1, 3, 4};

struct BglFile {
    std::string name;
    const bgl::Image* image;
};

// The files of one package; any may be missing, and that part of the
// package is then empty.
struct BglSet {
    std::optional<BglFile> zeb1, zeb3, zeb4;

    const std::optional<BglFile>& file(int number) const { return number == 1 ? zeb1 : number == 3 ? zeb3 : zeb4; }
    std::optional<BglFile>& file(int number) { return number == 1 ? zeb1 : number == 3 ? zeb3 : zeb4; }
};

// A place where a file holds what the converter could not have written. Its
// line names the file and the offset as bgldump names a problem's ("FILE:
// offset N: what"), and it ends a tool's run with status 1.
class Misfit : public tools::ToolError {
public:
    Misfit(std::string file, std::uint32_t at, const std::string& what);
    std::string name;
    std::uint32_t offset;
};

struct RecoveredPackage {
    pkg::Package package;
    // What the files could not tell and how it was chosen, for the text's
    // opening comment: one line each.
    std::vector<std::string> notes;
};

// The package of the files. The files have passed bgldump's checks; what
// else does not fit throws Misfit.
RecoveredPackage package_from_bgl(const BglSet& files);

// The longitude and latitude, in the shortest decimal degrees, that fall
// into a grid column and a grid row of the object grid (the row within
// +-4090, where latitudes reach); none where no degrees do.
std::optional<double> longitude_of_column(std::int16_t column);
std::optional<double> latitude_of_row(int row);

// The package's feet that the converter turns into these metres (the one
// nearest 0), and the frequency word whose channel this is.
std::optional<std::int16_t> feet_of_metres(std::int16_t metres);
std::optional<std::int16_t> frequency_of_channel(std::int16_t channel);

}  // namespace zeb::back
