// The outputs on disk, as one transaction. Every new BGL file is written to
// a file created exclusively under a unique temporary name in the output
// folder, and the scratch data goes to an unnamed file of the run's own;
// nothing carries an output's name until the run reaches its end state.
// commit() then hands the finished files, the files to delete (-zeb2, in
// every case variant) and the scratch file "$temp.fil" to the folder's
// final step (platform/transaction/final_step.hpp): the new files take their
// names, each keeping the permission bits of the file it replaces, and only
// then do the files to delete go. A folder destroyed without commit()
// removes its temporaries and leaves the folder as it was.
//
// The user's protections (platform/transaction/folder_checks.hpp) are
// checked before anything is written; CheckingFolder finds the same
// refusals in the checking run. A file to delete (-zeb2) that is protected,
// or whose deletion fails, is no reason to refuse the package: it stays,
// and kept() says so.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/output/counting_folder.hpp"
#include "converter/output/output_sink.hpp"
#include "platform/files.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/transaction/folder_checks.hpp"

namespace zeb {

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
