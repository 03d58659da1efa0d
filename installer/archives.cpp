#include "installer/archives.hpp"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/discovery.hpp"
#include "platform/installer_signals.hpp"
#include "platform/shown_text.hpp"
#include "platform/text.hpp"
#include "platform/write_all.hpp"

namespace zeb::installer {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kTemporarySuffix = ".tmp";

struct ArchiveFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// An archive open for reading, with the descriptor it reads.
class ArchiveReader {
public:
    ~ArchiveReader() {
        reader_.reset();
        if (fd_ >= 0) ::close(fd_);
    }

    // False with the reason in problem.
    bool open(const std::string& path, std::string& problem) {
        ReadFailure failure;
        fd_ = open_ordinary_file(path, &failure);
        if (fd_ < 0) {
            problem = "cannot be opened: " + failure.reason;
            return false;
        }
        // open_ordinary_file does not wait on the file; reading may.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        reader_.reset(archive_read_new());
        if (!reader_) {
            problem = "cannot be read: no memory";
            return false;
        }
        archive* a = reader_.get();
        archive_read_support_filter_gzip(a);
        archive_read_support_format_zip(a);
        archive_read_support_format_lha(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_tar(a);
        if (archive_read_open_fd(a, fd_, kReadBlock) != ARCHIVE_OK) {
            problem = "cannot be read: " + error();
            return false;
        }
        return true;
    }

    archive* get() const { return reader_.get(); }
    std::string error() const {
        const char* text = archive_error_string(reader_.get());
        return text ? text : "unknown error";
    }

private:
    std::unique_ptr<archive, ArchiveFree> reader_;
    int fd_ = -1;
};

// Whether the entry is an ordinary file of its own: not a folder, a device,
// a symbolic link or a hard link to another entry.
bool is_plain_file(archive_entry* entry) {
    return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
           archive_entry_symlink(entry) == nullptr;
}

// A limit as a user reads it: "64 MiB".
std::string size_text(std::uint64_t size) {
    if (size % (1u << 20) == 0) return format("%llu MiB", static_cast<unsigned long long>(size >> 20));
    return format("%llu bytes", static_cast<unsigned long long>(size));
}

std::string problem_line(const std::string& archive, const std::string& reason) { return archive + ": " + reason; }

// Renames the temporary to name, never over a file that has that name.
int rename_without_replacing(int folder_fd, const std::string& temporary, const std::string& name) {
    if (::renameat2(folder_fd, temporary.c_str(), folder_fd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename so: a second name, then the first
    // goes; linkat too refuses a name that exists.
    if (::linkat(folder_fd, temporary.c_str(), folder_fd, name.c_str(), 0) == 0) {
        ::unlinkat(folder_fd, temporary.c_str(), 0);
        return 0;
    }
    return errno;
}

// The entry's bytes into the temporary; the reason why not, or "".
std::string copy_entry(const ArchiveReader& reader, int fd, const std::string& leaf, const ExtractionLimits& limits) {
    std::vector<char> buffer(kReadBlock);
    std::uint64_t written = 0;
    while (true) {
        const la_ssize_t got = archive_read_data(reader.get(), buffer.data(), buffer.size());
        if (ending_signal() != 0) return "interrupted";
        if (got < 0) return leaf + " cannot be taken out: " + reader.error();
        if (got == 0) return "";
        const auto size = static_cast<std::uint64_t>(got);
        if (written + size > limits.max_size) {
            return format("%s is larger than %s: refused after %llu bytes", leaf.c_str(),
                          size_text(limits.max_size).c_str(), static_cast<unsigned long long>(written));
        }
        // A signal that ends the run stops the copy; any other is written on.
        if (const int err = write_all(fd, {buffer.data(), static_cast<std::size_t>(got)},
                                      [] { return ending_signal() != 0; })) {
            if (ending_signal() != 0) return "interrupted";
            return leaf + " cannot be written: " + std::strerror(err);
        }
        written += size;
        // Every compressed byte read so far counts, those of earlier entries
        // too, so that a package is never taken for a bomb.
        const auto compressed = static_cast<std::uint64_t>(std::max<la_int64_t>(archive_filter_bytes(reader.get(), -1), 1));
        if (written > limits.ratio_free && written / compressed >= limits.max_ratio) {
            return format("%s is compressed more than %llu to 1 (a bomb): refused after %llu bytes", leaf.c_str(),
                          static_cast<unsigned long long>(limits.max_ratio),
                          static_cast<unsigned long long>(written));
        }
    }
}

}  // namespace

bool is_archive_name(std::string_view file_name) {
    for (std::string_view end : {".zip", ".lzh", ".lha", ".7z", ".tar.gz", ".tgz"}) {
        if (file_name.size() > end.size() && ends_with_ignoring_case(file_name, end)) return true;
    }
    return false;
}

std::string entry_leaf(std::string_view entry_name) {
    const std::size_t last = entry_name.find_last_of("/\\:");
    return std::string(last == std::string_view::npos ? entry_name : entry_name.substr(last + 1));
}

ArchiveListing list_archive_packages(const std::string& path) {
    ArchiveListing listing;
    ArchiveReader reader;
    if (!reader.open(path, listing.problem)) return listing;
    for (std::size_t number = 0;; ++number) {
        archive_entry* entry = nullptr;
        const int read = archive_read_next_header(reader.get(), &entry);
        if (read == ARCHIVE_EOF) break;
        if (read < ARCHIVE_WARN) {
            listing.problem = "cannot be read: " + reader.error();
            break;
        }
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr || !is_plain_file(entry)) continue;
        if (auto package = package_name(entry_leaf(name))) listing.packages.push_back({name, number, *package});
    }
    return listing;
}

void add_archive_packages(const std::string& folder, const std::vector<std::string>& files, Tables& tables) {
    std::vector<std::string> archives;
    for (const std::string& file : files) {
        if (is_archive_name(file)) archives.push_back(file);
    }
    std::sort(archives.begin(), archives.end());
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const std::string& archive : archives) {
        ArchiveListing listing = list_archive_packages(prefix + archive);
        if (!listing.problem.empty()) tables.archive_problems.push_back({archive, listing.problem});
        for (ArchiveEntry& entry : listing.packages) {
            auto offered = std::find_if(tables.packages.begin(), tables.packages.end(), [&](const Package& package) {
                return equal_ignoring_case(package.name, entry.package);
            });
            if (offered == tables.packages.end()) {
                Package package{std::move(entry.package), true};
                package.archive = archive;
                package.entry_name = std::move(entry.name);
                package.entry_number = entry.number;
                tables.packages.push_back(std::move(package));
            } else if (offered->archive != archive &&
                       std::find(offered->also_in.begin(), offered->also_in.end(), archive) == offered->also_in.end()) {
                offered->also_in.push_back(archive);
            }
        }
    }
}

std::optional<std::string> take_out_of_archive(const std::string& folder_path, const Package& package,
                                               const std::function<void()>& waiting,
                                               const ExtractionLimits& limits) {
    const std::string& archive = package.archive;
    const std::string leaf = entry_leaf(package.entry_name);
    Folder folder;
    try {
        folder.open(folder_path);
        folder.lock(waiting);
    } catch (const FileError& error) {
        return problem_line(archive, leaf + " cannot be taken out: " + error.what());
    }
    if (!folder.matching(leaf).empty())
        return problem_line(archive, leaf + " is in the folder already and is not replaced from the archive");

    ArchiveReader reader;
    std::string problem;
    if (!reader.open(folder.path() + archive, problem)) return problem_line(archive, problem);
    archive_entry* entry = nullptr;
    for (std::size_t number = 0; number <= package.entry_number; ++number) {
        if (archive_read_next_header(reader.get(), &entry) < ARCHIVE_WARN) {
            return problem_line(archive, "cannot be read: " + reader.error());
        }
    }
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr || package.entry_name != name || !is_plain_file(entry))
        return problem_line(archive, "changed since it was read");
    if (archive_entry_is_encrypted(entry)) return problem_line(archive, leaf + " is encrypted");
    if (archive_entry_size_is_set(entry) && static_cast<std::uint64_t>(archive_entry_size(entry)) > limits.max_size) {
        return problem_line(archive, format("%s is larger than %s (%lld bytes): refused", leaf.c_str(),
                                            size_text(limits.max_size).c_str(),
                                            static_cast<long long>(archive_entry_size(entry))));
    }

    std::string temporary;
    int fd = -1;
    try {
        fd = folder.create_unique(temporary, leaf, std::string(kTemporaryPrefix));
    } catch (const FileError& error) {
        return problem_line(archive, error.what());
    }
    problem = copy_entry(reader, fd, leaf, limits);
    if (problem.empty() && ::fdatasync(fd) != 0) problem = leaf + " cannot be written: " + std::strerror(errno);
    if (::close(fd) != 0 && problem.empty()) problem = leaf + " cannot be written: " + std::strerror(errno);
    if (problem.empty()) {
        if (const int error = rename_without_replacing(folder.fd(), temporary, leaf)) {
            problem = error == EEXIST ? leaf + " is in the folder already and is not replaced from the archive"
                                      : leaf + " cannot be written: " + std::strerror(error);
        }
    }
    if (!problem.empty()) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        return problem_line(archive, problem);
    }
    return std::nullopt;
}

std::size_t remove_leftover_temporaries(const Folder& folder) {
    if (!folder.locked()) return 0;
    std::size_t removed = 0;
    for (const std::string& name : folder.names()) {
        if (name.size() != kTemporaryPrefix.size() + kRandomLetters + kTemporarySuffix.size() ||
            !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
            continue;
        struct stat st;
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(folder.fd(), name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

std::size_t remove_leftovers_at_start(const std::string& folder_path, const std::function<void()>& waiting) {
    try {
        Folder folder;
        folder.open(folder_path);
        folder.lock(waiting);
        return remove_leftover_temporaries(folder);
    } catch (const FileError&) {
        return 0;
    }
}

bool print_archive_problems(const Tables& tables, std::ostream& out) {
    for (const ArchiveProblem& problem : tables.archive_problems)
        out << "  " << shown_text(problem.archive) << ": " << shown_text(problem.reason) << "\n";
    out << std::flush;
    return tables.archive_problems.empty();
}

}  // namespace zeb::installer
