#include "tests/installer/archive_fixtures.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zeb::installer::checks {

namespace {

void check(archive* writer, int status, const char* step) {
    if (status < ARCHIVE_WARN) {
        const char* error = archive_error_string(writer);
        throw std::runtime_error(std::string(step) + ": " + (error ? error : "failed"));
    }
}

mode_t type_of(ArchiveItem::Kind kind) {
    switch (kind) {
    case ArchiveItem::Kind::folder: return AE_IFDIR;
    case ArchiveItem::Kind::symbolic_link: return AE_IFLNK;
    case ArchiveItem::Kind::device: return AE_IFCHR;
    case ArchiveItem::Kind::file:
    case ArchiveItem::Kind::hard_link: break;
    }
    return AE_IFREG;
}

void write_items(const std::string& path, ArchiveFormat format, const std::vector<ArchiveItem>& items,
                 const std::vector<std::string>& options, const std::string& passphrase = "") {
    archive* writer = archive_write_new();
    switch (format) {
    case ArchiveFormat::zip:
    case ArchiveFormat::zip_stored: check(writer, archive_write_set_format_zip(writer), "zip"); break;
    case ArchiveFormat::seven_zip: check(writer, archive_write_set_format_7zip(writer), "7z"); break;
    case ArchiveFormat::tar_gz:
        check(writer, archive_write_set_format_pax_restricted(writer), "tar");
        check(writer, archive_write_add_filter_gzip(writer), "gzip");
        break;
    }
    if (format == ArchiveFormat::zip_stored) check(writer, archive_write_set_options(writer, "zip:compression=store"), "store");
    for (const std::string& option : options) check(writer, archive_write_set_options(writer, option.c_str()), "option");
    if (!passphrase.empty()) check(writer, archive_write_set_passphrase(writer, passphrase.c_str()), "passphrase");
    check(writer, archive_write_open_filename(writer, path.c_str()), "open");
    for (const ArchiveItem& item : items) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        archive_entry_set_filetype(entry, type_of(item.kind));
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, 1000000000, 0);
        const bool has_data = item.kind == ArchiveItem::Kind::file;
        archive_entry_set_size(entry, has_data ? static_cast<la_int64_t>(item.content.size() + item.zeros) : 0);
        if (item.kind == ArchiveItem::Kind::symbolic_link) archive_entry_set_symlink(entry, item.target.c_str());
        if (item.kind == ArchiveItem::Kind::hard_link) archive_entry_set_hardlink(entry, item.target.c_str());
        if (item.kind == ArchiveItem::Kind::device) archive_entry_set_rdev(entry, makedev(1, 3));
        check(writer, archive_write_header(writer, entry), "header");
        if (has_data) {
            if (!item.content.empty() &&
                archive_write_data(writer, item.content.data(), item.content.size()) !=
                    static_cast<la_ssize_t>(item.content.size()))
                check(writer, ARCHIVE_FATAL, "data");
            const std::vector<char> zeros(1 << 20, 0);
            for (std::uint64_t left = item.zeros; left > 0;) {
                const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
                if (archive_write_data(writer, zeros.data(), piece) != static_cast<la_ssize_t>(piece))
                    check(writer, ARCHIVE_FATAL, "zeros");
                left -= piece;
            }
        }
        archive_entry_free(entry);
    }
    check(writer, archive_write_close(writer), "close");
    archive_write_free(writer);
}

std::uint16_t read16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

void write16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void write32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    write16(bytes, at, static_cast<std::uint16_t>(value));
    write16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

void write_archive(const std::string& path, ArchiveFormat format, const std::vector<ArchiveItem>& items) {
    write_items(path, format, items, {});
}

void patch_first_zip_entry(const std::string& path, std::optional<std::uint16_t> method,
                           std::optional<std::uint32_t> claimed_size) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The first local header starts the file; its method is at offset 8.
    if (bytes.size() < 30 || read16(bytes, 0) != 0x4B50 || read16(bytes, 2) != 0x0403)
        throw std::runtime_error("no local header at the start of " + path);
    if (method) write16(bytes, 8, *method);
    if (claimed_size) {
        // With a data descriptor (flag 8) the sizes follow the data too
        // ("PK\7\8", its check, then the sizes compressed and not).
        write32(bytes, 22, *claimed_size);
        if (read16(bytes, 6) & 8) {
            std::size_t at = 30;
            while (at + 16 <= bytes.size() && !(read16(bytes, at) == 0x4B50 && read16(bytes, at + 2) == 0x0807)) ++at;
            if (at + 16 > bytes.size()) throw std::runtime_error("no data descriptor in " + path);
            write32(bytes, at + 12, *claimed_size);
        }
    }
    // The first central header ("PK\1\2"), its method at offset 10.
    for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
        if (read16(bytes, at) == 0x4B50 && read16(bytes, at + 2) == 0x0201) {
            if (method) write16(bytes, at + 10, *method);
            if (claimed_size) write32(bytes, at + 24, *claimed_size);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + path);
            return;
        }
    }
    throw std::runtime_error("no central header in " + path);
}

void write_encrypted_zip(const std::string& path, const std::vector<ArchiveItem>& items,
                         const std::string& passphrase) {
    write_items(path, ArchiveFormat::zip, items, {"zip:encryption=zipcrypt"}, passphrase);
}

void write_stored_lha(const std::string& path, const std::vector<ArchiveItem>& items) {
    Bytes archive;
    for (const ArchiveItem& item : items) {
        // CRC-16 (polynomial 0xA001, reflected) of the stored bytes.
        std::uint16_t crc = 0;
        for (const std::uint8_t byte : item.content) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        Bytes header = {'-', 'l', 'h', '0', '-'};
        const auto size = static_cast<std::uint32_t>(item.content.size());
        for (int i = 0; i < 2; ++i)  // compressed and original sizes
            for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<std::uint8_t>(size >> shift));
        for (const int byte : {0x00, 0x00, 0x21, 0x2A}) header.push_back(static_cast<std::uint8_t>(byte));  // 2001-01-01, DOS time
        header.push_back(0x20);  // archive attribute
        header.push_back(0x00);  // level 0
        header.push_back(static_cast<std::uint8_t>(item.name.size()));
        header.insert(header.end(), item.name.begin(), item.name.end());
        header.push_back(static_cast<std::uint8_t>(crc));
        header.push_back(static_cast<std::uint8_t>(crc >> 8));
        std::uint8_t sum = 0;
        for (const std::uint8_t byte : header) sum = static_cast<std::uint8_t>(sum + byte);
        archive.push_back(static_cast<std::uint8_t>(header.size()));
        archive.push_back(sum);
        archive.insert(archive.end(), header.begin(), header.end());
        archive.insert(archive.end(), item.content.begin(), item.content.end());
    }
    archive.push_back(0);  // the end of the archive
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void cut_file(const std::string& path, std::uint64_t size) {
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) throw std::runtime_error("cannot cut " + path);
}

}  // namespace zeb::installer::checks
