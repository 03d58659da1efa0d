// Small archives that a test writes itself with libarchive's writer: ZIP
// (deflated or stored), 7z and tar.gz, with files, folders, links and
// devices under any name, and ways to damage them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"

namespace zeb::installer::checks {

struct ArchiveItem {
    enum class Kind { file, folder, symbolic_link, hard_link, device };
    std::string name;
    Bytes content{};
    Kind kind = Kind::file;
    std::string target{};  // of a link
    // Zeros of this many bytes stand for content (a bomb's), written in
    // pieces so that the test never holds them whole.
    std::uint64_t zeros = 0;
};

enum class ArchiveFormat { zip, zip_stored, seven_zip, tar_gz };

void write_archive(const std::string& path, ArchiveFormat format, const std::vector<ArchiveItem>& items);

// Changes the first entry of a ZIP archive in its local and central
// headers: its compression method (one that no reader knows, say), or the
// size it claims to have once taken out (a lie).
void patch_first_zip_entry(const std::string& path, std::optional<std::uint16_t> method,
                           std::optional<std::uint32_t> claimed_size);

// A ZIP archive whose entries are encrypted with the traditional ZIP
// encryption under the passphrase.
void write_encrypted_zip(const std::string& path, const std::vector<ArchiveItem>& items,
                         const std::string& passphrase);

// An LHA archive as the DOS archiver wrote one: level 0 headers, entries
// stored ("-lh0-"), names as given (with "\\" between folders). libarchive
// reads LHA but cannot write it.
void write_stored_lha(const std::string& path, const std::vector<ArchiveItem>& items);

// The file cut to its first size bytes.
void cut_file(const std::string& path, std::uint64_t size);

}  // namespace zeb::installer::checks
