// Packages inside the archives of the scenery folder (zip, lzh/lha, 7z,
// tar.gz) as scenery travels: read with libarchive, under rules of our own.
// An entry's name is data, never a path: only its leaf is used, and only
// inside the folder. Nothing an archive asks for is made but the one
// package file, written by us: no link, device or folder. What one entry
// may write is capped, in size and in its ratio to the compressed bytes.
// The package reaches its name whole or not at all: it is written under a
// temporary name in the folder, under the folder's lock, and renamed once,
// never over a file of the folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/tables.hpp"
#include "platform/files.hpp"

namespace zeb::installer {

// A file name ending in ".zip", ".lzh", ".lha", ".7z", ".tar.gz" or ".tgz",
// in any case.
bool is_archive_name(std::string_view file_name);

// The leaf of an entry's name: what follows its last "/", "\" or ":"
// ("../X.zeb", "/abs/X.zeb", "C:\X.zeb" and "C:X.zeb" are all "X.zeb").
std::string entry_leaf(std::string_view entry_name);

struct ArchiveEntry {
    std::string name;         // the entry's own name in the archive
    std::size_t number = 0;   // its place among the archive's entries, from 0
    std::string package;      // the package name its leaf gives
};

struct ArchiveListing {
    std::vector<ArchiveEntry> packages;
    // Why the archive could not be read to its end ("" when it could); the
    // packages found before that are kept.
    std::string problem;
};

// The packages of an archive, in its order: its ordinary-file entries whose
// leaf is a package file name ("NAME.zeb" in any case, no other "."). Links,
// devices and folders are passed over, whatever their names.
ArchiveListing list_archive_packages(const std::string& path);

// Adds to the tables the packages of the archives among files (the folder's
// ordinary files), after the loose ones: by archive name, then in each
// archive's order. A package whose name (ignoring case) is offered already
// is not offered again; the archive is noted in also_in of the one offered.
// An archive that cannot be read is noted in archive_problems.
void add_archive_packages(const std::string& folder, const std::vector<std::string>& files, Tables& tables);

// An entry larger than this is refused: ten times the largest package made
// here (6.4 MB, bench/make_large_package).
inline constexpr std::uint64_t kMaxPackageSize = 64ull << 20;
// Past ratio_free bytes, an entry that has written more than max_ratio
// times the compressed bytes read of its archive is refused as a bomb. The
// largest packages compress 4 to 11 times.
inline constexpr std::uint64_t kMaxCompressionRatio = 100;
inline constexpr std::uint64_t kRatioFreeSize = 1ull << 20;

struct ExtractionLimits {
    std::uint64_t max_size = kMaxPackageSize;
    std::uint64_t max_ratio = kMaxCompressionRatio;
    std::uint64_t ratio_free = kRatioFreeSize;
};

// The start of the names of the temporaries that extraction writes; one
// that a killed zebinst left is removed by remove_leftover_temporaries.
inline constexpr std::string_view kTemporaryPrefix = "$zebinst-";

// Takes the package's file out of its archive into the folder ("" for the
// current one) as NAME.zeb (its leaf name), under the folder's lock, which
// it releases before it returns; waiting() is called once should another
// run hold the lock. Nothing, or why not, as one line naming the archive
// ("ARCHIVE: REASON"). A file of that name in the folder (in any case) is
// never replaced. An ending signal (ending_signal()) stops it with nothing
// left behind.
std::optional<std::string> take_out_of_archive(const std::string& folder, const Package& package,
                                               const std::function<void()>& waiting,
                                               const ExtractionLimits& limits = {});

// Removes the temporaries of extractions that a killed zebinst left in the
// folder; only under its lock. Gives how many it removed.
std::size_t remove_leftover_temporaries(const Folder& folder);

// At the start: the folder ("" for the current one) locked for a moment
// (waiting() called once should another run hold it), and the temporaries
// a killed zebinst left removed. How many; none when the folder cannot be
// opened or locked.
std::size_t remove_leftovers_at_start(const std::string& folder, const std::function<void()>& waiting);

// After the summary: one line for each archive that could not be read.
// True when there was none.
bool print_archive_problems(const Tables& tables, std::ostream& out);

}  // namespace zeb::installer
