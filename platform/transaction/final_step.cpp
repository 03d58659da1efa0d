#include "platform/transaction/final_step.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/interruption.hpp"
#include "platform/transaction/folder_checks.hpp"
#include "platform/transaction/step_plan.hpp"

namespace zeb {

namespace {

std::string error_text(int err) { return std::strerror(err); }

// A file of more names than this one is another file too (a hard link to
// a file outside the folder, say): a new empty file takes the name, with
// the old one's permission bits, and the other names keep their content.
void replace_by_empty_file(const std::string& path, const struct stat& old) {
    const PathParts parts = split_folder(path);
    Folder folder;
    folder.open(parts.folder);
    std::string temp;
    const int fd = folder.create_unique(temp, path);
    const bool made = ::fchmod(fd, old.st_mode & 0777) == 0 && ::close(fd) == 0;
    const int err = errno;
    if (!made || ::renameat(folder.fd(), temp.c_str(), folder.fd(), parts.leaf.c_str()) != 0) {
        const int rename_err = made ? errno : err;
        ::unlinkat(folder.fd(), temp.c_str(), 0);
        throw FileError(path, "cannot be made: " + error_text(rename_err));
    }
}

// "$temp.fil" as the format's users expect it after a run: there, empty.
// Never opened through a link, never waiting on a pipe, and never emptied
// in place when it has other names.
void leave_scratch_file_empty(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(path, "cannot be made: " + error_text(errno));
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool linked = regular && st.st_nlink > 1;
    const bool emptied = regular && (linked || st.st_size == 0 || ::ftruncate(fd, 0) == 0);
    const int err = errno;
    ::close(fd);
    if (!regular) throw FileError(path, "is no ordinary file");
    if (!emptied) throw FileError(path, "cannot be emptied: " + error_text(err));
    if (linked) replace_by_empty_file(path, st);
}

// A name for a file moved aside in the final step, free in the folder.
std::string aside_name(const Folder& folder, const std::string& prefix) {
    std::string name;
    const int fd = folder.create_unique(name, "a file set aside", prefix);
    ::close(fd);
    return name;  // an empty file of ours, which the rename replaces
}

}  // namespace

std::string hashed_temporary_prefix(const char* start, std::string_view name, bool without_case) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) {
        // The names that equal_ignoring_case holds equal hash alike, but in
        // lower case, not as fold_ascii_case folds them: the temporaries of
        // killed runs already in users' folders carry these digits.
        hash ^= static_cast<unsigned char>(without_case && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return std::string(start) + digits + "-";
}

std::string run_temporary_prefix(const std::string& base) {
    return hashed_temporary_prefix("$zeb", split_folder(base).leaf, true);
}

namespace {

// "$zeb", eight hex digits, "-", six letters or digits, ".tmp".
bool is_run_temporary(const std::string& name) {
    constexpr std::size_t kLength = 4 + 8 + 1 + 6 + 4;
    if (name.size() != kLength || !name.starts_with("$zeb") || !name.ends_with(".tmp") || name[12] != '-') return false;
    for (std::size_t i = 4; i < 12; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    for (std::size_t i = 13; i < 19; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

}  // namespace

std::size_t remove_stale_temporaries(const Folder& folder) {
    if (!folder.locked()) return 0;
    // A stopped step's journal that is still there (its folder could not be
    // changed) may name the last copy of a file: every name it holds stays.
    const FoundJournal journal = find_journal(folder);
    if (journal.present && !journal.plan) return 0;
    const std::vector<std::string> kept = journal.plan ? names_of_the_run(*journal.plan) : std::vector<std::string>{};
    std::size_t removed = 0;
    for (const std::string& name : folder.names()) {
        if (!is_run_temporary(name) || std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        struct stat st;
        if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(folder.fd(), name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

struct FinalStep::Replacement {
    std::string path;    // as the run names it
    std::string leaf;    // the final name as the run gives it
    std::string temp;    // the temporary's name in the folder
    std::string target;  // the name it takes, once settled
    int fd = -1;
    bool renamed = false;
};


FinalStep::FinalStep(const Folder& folder, std::string temporary_prefix)
    : folder_(folder), temporary_prefix_(std::move(temporary_prefix)) {}

FinalStep::~FinalStep() { discard(); }

void FinalStep::replace(std::string path, std::string temp, int fd) {
    auto r = std::make_unique<Replacement>();
    r->leaf = split_folder(path).leaf;
    r->path = std::move(path);
    r->temp = std::move(temp);
    r->fd = fd;
    try {
        replacements_.push_back(std::move(r));
    } catch (...) {
        ::close(fd);
        ::unlinkat(folder_.fd(), r->temp.c_str(), 0);
        forget_temporary(folder_.fd(), r->temp);
        throw;
    }
}

void FinalStep::remove_if_allowed(std::string path) { removals_if_allowed_.push_back(std::move(path)); }
void FinalStep::remove(std::string path) { removals_.push_back(std::move(path)); }
void FinalStep::leave_empty(std::string path) { scratch_name_ = std::move(path); }

void FinalStep::commit() {
    SignalsHeld held;
    settle_new_files();
    check_again();
    make_plan();
    write_plan();
    if (scratch_name_) {
        try {
            leave_scratch_file_empty(*scratch_name_);
        } catch (const FileError& e) {
            fail(e.path(), e.reason());
        }
    }
    carry_out_renames();
    mark_run_complete();
    delete_what_may_go();
    finish();
    discard();
}

// First what changes no name: every file whole on the disk with its mode.
void FinalStep::settle_new_files() {
    for (auto& r : replacements_) {
        const std::vector<FolderEntry> entries = folder_.matching(r->leaf);
        r->target = target_of(entries, r->leaf);
        // The permission bits only: a setuid, setgid or sticky bit the old
        // file had is no part of the new one.
        for (const FolderEntry& e : entries) {
            if (e.name != r->target) continue;
            if (S_ISREG(e.status.st_mode) && ::fchmod(r->fd, e.status.st_mode & 0777) != 0)
                throw FileError(r->path, "cannot take the old file's permissions: " + error_text(errno));
        }
        // The writeback of every file starts before the first waits for
        // its own, so that the disk writes them together.
        ::sync_file_range(r->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // Whole on the disk before any name changes: a crash from here on
    // finishes the step with these files.
    for (auto& r : replacements_) {
        if (::fdatasync(r->fd) != 0) throw FileError(r->path, "cannot be written: " + error_text(errno));
        const int fd = r->fd;
        r->fd = -1;
        if (::close(fd) != 0) throw FileError(r->path, "cannot be written: " + error_text(errno));
    }
}

// What may have changed since the check, or what it cannot see (another
// process's file in an output's place), is found before any name changes.
void FinalStep::check_again() const {
    for (const auto& r : replacements_)
        if (auto refusal = replace_refusal(folder_, r->path)) throw FileError(r->path, *refusal);
    for (const std::string& path : removals_)
        if (auto refusal = delete_refusal(folder_, path)) throw FileError(path, *refusal);
}

// The plan, every name it needs made: a name to set aside for each old
// file the step replaces, each stale case variant of a new file's name and
// each file that must go.
void FinalStep::make_plan() {
    const int dir = folder_.fd();
    const auto placeholder = [&] {
        const std::string aside = aside_name(folder_, temporary_prefix_);
        note_temporary(dir, aside);
        return aside;
    };
    const auto add = [&](StepAction action, const std::string& path, Replacement* r) {
        plan_.actions.push_back(std::move(action));
        action_paths_.push_back(path);
        action_owners_.push_back(r);
    };
    for (auto& r : replacements_) {
        bool target_exists = false;
        for (const FolderEntry& e : folder_.matching(r->leaf)) {
            if (e.name == r->target)
                target_exists = true;
            else if (deletable_kind(e.status))
                add({StepAction::Kind::set_aside, e.name, "", placeholder()}, r->path, r.get());
        }
        add({StepAction::Kind::replace, r->target, r->temp, target_exists ? placeholder() : ""}, r->path, r.get());
    }
    for (const std::string& path : removals_) {
        for (const FolderEntry& e : folder_.matching(split_folder(path).leaf))
            if (deletable_kind(e.status)) add({StepAction::Kind::set_aside, e.name, "", placeholder()}, path, nullptr);
    }
    for (const std::string& path : removals_if_allowed_)
        add({StepAction::Kind::delete_if_allowed, path, "", ""}, path, nullptr);
}

// The plan on the disk: from here on its names are the journal's, which the
// next start completes should this run end now, and no clean-up of this
// run may remove one.
void FinalStep::write_plan() {
    write_journal(folder_, plan_);
    journaled_ = true;
    for (const std::string& name : names_of_the_run(plan_)) forget_temporary(folder_.fd(), name);
}

void FinalStep::fail(const std::string& path, const std::string& reason) {
    const bool marked = mark_undoing(folder_);
    std::string failed_name;
    const int err = undo_plan(folder_, plan_, failed_name, actions_done_);
    if (err == 0 && remove_journal(folder_)) {
        journaled_ = false;
        throw FileError(path, reason);
    }
    // The journal stays: the next start finishes putting the old files back
    // (or, where it could not be marked, finishes the step).
    (void)marked;
    for (auto& r : replacements_) r->renamed = true;
    const std::string failed = err ? failed_name + ": " + error_text(err) : std::string(kStepJournalName) + ": " + error_text(errno);
    throw PartlyInstalled(path, reason + "; and an old file could not be put back (" + failed +
                                    "): some files are new, others old");
}

// The names change. Each old file stays reachable under a name of the run
// until every new file is in place, so that a step that fails part-way puts
// the old files back.
void FinalStep::carry_out_renames() {
    for (std::size_t i = 0; i < plan_.actions.size(); actions_done_ = ++i) {
        const StepAction& a = plan_.actions[i];
        const std::string& path = action_paths_[i];
        if (a.kind == StepAction::Kind::set_aside) {
            if (set_old_aside(folder_, a) != 0) {
                const int err = errno;
                if (action_owners_[i] != nullptr)
                    fail(path, "its case variant " + a.name + " cannot be deleted: " + error_text(err));
                const std::string leaf = split_folder(path).leaf;
                fail(path, "cannot be deleted: " + (a.name == leaf ? std::string("it") : a.name) + ": " + error_text(err));
            }
        } else if (a.kind == StepAction::Kind::replace) {
            if (!a.aside.empty() && set_old_aside(folder_, a) != 0)
                fail(path, "the old file cannot be set aside: " + error_text(errno));
            if (before_rename_) before_rename_(a.name);
            if (::renameat(folder_.fd(), a.temp.c_str(), folder_.fd(), a.name.c_str()) != 0)
                fail(path, "cannot be renamed into place: " + error_text(errno));
            action_owners_[i]->renamed = true;
        }
    }
    // The new names on the disk before the run says it is done.
    ::fsync(folder_.fd());
}

// A file to delete that the user protected, or that cannot be deleted,
// stays; the step is complete without its deletion.
void FinalStep::delete_what_may_go() {
    std::string failed_name;
    for (const StepAction& a : plan_.actions)
        if (a.kind == StepAction::Kind::delete_if_allowed) carry_out(folder_, a, &kept_, failed_name);
}

// The old files' second names go last: freeing a large file takes a while.
void FinalStep::finish() {
    drop_asides(folder_, plan_);
    if (remove_journal(folder_)) journaled_ = false;
}

void FinalStep::discard() noexcept {
    SignalsHeld held;
    if (journaled_) return;  // the journal's: the next start completes the step
    for (const StepAction& a : plan_.actions) {
        if (a.aside.empty()) continue;
        ::unlinkat(folder_.fd(), a.aside.c_str(), 0);  // an empty name of ours until the journal is written
        forget_temporary(folder_.fd(), a.aside);
    }
    plan_.actions.clear();
    for (auto& r : replacements_) {
        if (r->fd >= 0) ::close(r->fd);
        r->fd = -1;
        if (r->renamed) continue;
        ::unlinkat(folder_.fd(), r->temp.c_str(), 0);
        forget_temporary(folder_.fd(), r->temp);
        r->renamed = true;
    }
}

}  // namespace zeb
