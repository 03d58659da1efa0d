// The outputs on disk, as one transaction. Every new BGL file is written to
// a file created exclusively under a unique temporary name in the output
// folder, and the scratch data goes to an unnamed file of the run's own;
// nothing carries an output's name until the run reaches its end state.
// commit() is then the one short final step: the scratch file "$temp.fil"
// is made (or emptied), the files to delete (-zeb2, in every case variant)
// and the stale case variants of the outputs are deleted, and the new files
// are renamed into place, each keeping the permission bits of the file it
// replaces. A folder destroyed without commit() removes its temporaries and
// leaves the folder as it was.
//
// The user's protections hold: an output or case variant that is read-only
// (its owner may not write it, which holds for root too), that the user may
// not write or, in a sticky folder, delete, or that is no file at all (a
// folder, a pipe, a device), is refused before anything is written.
// CheckingFolder finds the same refusals in the checking run. A file to
// delete (-zeb2) that is protected in the same way, or whose deletion fails,
// is no reason to refuse the package: it stays, and kept() says so.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/output/counting_folder.hpp"
#include "converter/output/output_sink.hpp"
#include "platform/files.hpp"

namespace zeb {

// Why the output the run names path (in folder, found there without regard
// to case) may not be replaced, as the rest of a FileError line; nothing when
// it may.
std::optional<std::string> replace_refusal(const Folder& folder, const std::string& path);
// The same for a file the run deletes.
std::optional<std::string> delete_refusal(const Folder& folder, const std::string& path);
// The same for the scratch file "$temp.fil" (in the current folder), which
// the final step makes or empties; it must be an ordinary file if it exists.
std::optional<std::string> scratch_refusal(const std::string& path);

// The start of the names of the temporaries of a run of the package with
// that base name: "$zeb", eight hex digits of the base name (without regard
// to case, as the outputs are found) and "-". A killed run's temporaries
// keep it, so that the package's next run can tell them.
std::string run_temporary_prefix(const std::string& base);

// Removes the temporaries that killed runs of the package left in the
// folder: ordinary files whose names are the prefix, six letters and
// ".tmp". Only under the folder's lock, which keeps out every live run;
// without one it removes nothing. Returns how many it removed.
std::size_t remove_stale_temporaries(const Folder& folder, const std::string& prefix);

// The final step failed part-way and could not put every old file back:
// some outputs are new, others old (each file whole).
class PartlyInstalled : public FileError {
public:
    using FileError::FileError;
};

class DiskFolder final : public OutputFolder {
public:
    // The outputs' folder, open (and locked) for the whole run; the
    // temporaries' names begin with the prefix.
    explicit DiskFolder(const Folder& folder, std::string temporary_prefix = "$zeb");
    ~DiskFolder() override;

    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override;
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    // Noted; the file and its case variants go in the final step.
    void remove(const std::string& path) override;

    // The final step: the finished files take their names. The protections
    // the checking run cannot see (chattr +a, +i) and a file another process
    // put in an output's place since are found before the first rename; a
    // rename that fails all the same puts back what the step had changed
    // and throws FileError, or PartlyInstalled when it cannot.
    void commit();
    // Called before each rename of the final step with the name it takes:
    // a test stands in for another process there.
    void before_rename(std::function<void(const std::string&)> call) { before_rename_ = std::move(call); }
    // The files to delete that stayed, one line each ("NAME: REASON; it
    // stays"), once commit() has run.
    const std::vector<std::string>& kept() const { return kept_; }

    struct Pending;

private:
    void discard() noexcept;

    const Folder& folder_;
    std::string temporary_prefix_;
    std::vector<std::unique_ptr<Pending>> pending_;
    std::vector<std::string> removals_;
    std::vector<std::string> kept_;
    std::optional<std::string> scratch_name_;
    std::function<void(const std::string&)> before_rename_;
};

// The checking run's folder: counts as CountingFolder does, and throws the
// FileError that the run on disk would meet for an output, a file to delete
// or the scratch file.
class CheckingFolder final : public OutputFolder {
public:
    CheckingFolder(CountingFolder& counting, const Folder& folder) : counting_(counting), folder_(folder) {}

    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override {
        return counting_.reopen_for_append(path);
    }
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    // A protected file to delete is kept, not refused.
    void remove(const std::string& path) override;
    // The files to delete that the run on disk would leave, as DiskFolder::kept().
    const std::vector<std::string>& kept() const { return kept_; }

private:
    CountingFolder& counting_;
    const Folder& folder_;
    std::vector<std::string> kept_;
};

}  // namespace zeb
