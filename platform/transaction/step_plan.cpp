#include "platform/transaction/step_plan.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/transaction/folder_checks.hpp"
#include "platform/write_all.hpp"

namespace zeb {

namespace {

constexpr std::string_view kHeader = "zebstep 1";
constexpr std::size_t kMaxJournalSize = 1 << 20;

std::string error_text(int err) { return std::strerror(err); }

// Names hold any byte but "/" and NUL: the journal's own separators (space,
// line end) and "%" are written as "%XX"; "-" stands for no name.
std::string escaped(const std::string& name) {
    if (name.empty()) return "-";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '%' || (c == '-' && name.size() == 1)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    if (text == "-") return std::string();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = digit(text[i + 1]), low = digit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(start, end - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

bool exists(const Folder& folder, const std::string& name, struct stat* st = nullptr) {
    struct stat own;
    return ::fstatat(folder.fd(), name.c_str(), st ? st : &own, AT_SYMLINK_NOFOLLOW) == 0;
}

int unlink_if_there(const Folder& folder, const std::string& name) {
    if (name.empty() || ::unlinkat(folder.fd(), name.c_str(), 0) == 0 || errno == ENOENT) return 0;
    return errno;
}

int rename_in(const Folder& folder, const std::string& from, const std::string& to) {
    return ::renameat(folder.fd(), from.c_str(), folder.fd(), to.c_str()) == 0 ? 0 : errno;
}

std::string journal_path(const Folder& folder) { return folder.path() + kStepJournalName; }

}  // namespace

std::string journal_text(const StepPlan& plan) {
    std::string text(kHeader);
    text += '\n';
    for (const StepAction& a : plan.actions) {
        switch (a.kind) {
        case StepAction::Kind::set_aside:
            text += "aside " + escaped(a.name) + ' ' + escaped(a.aside);
            break;
        case StepAction::Kind::replace:
            text += "replace " + escaped(a.temp) + ' ' + escaped(a.name) + ' ' + escaped(a.aside);
            break;
        case StepAction::Kind::delete_if_allowed:
            text += "delete " + escaped(a.name);
            break;
        }
        text += '\n';
    }
    text += "end " + std::to_string(plan.actions.size()) + '\n';
    if (plan.undoing) text += "undo\n";
    return text;
}

std::optional<StepPlan> parse_journal(std::string_view text) {
    StepPlan plan;
    bool header = false, ended = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut in its last line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!header) {
            if (line != kHeader) return std::nullopt;
            header = true;
            continue;
        }
        const std::vector<std::string_view> w = words(line);
        if (ended) {
            if (line != "undo" || plan.undoing) return std::nullopt;
            plan.undoing = true;
            continue;
        }
        if (w[0] == "end" && w.size() == 2) {
            if (w[1] != std::to_string(plan.actions.size())) return std::nullopt;
            ended = true;
            continue;
        }
        StepAction a{};
        std::vector<std::optional<std::string>> names;
        for (std::size_t i = 1; i < w.size(); ++i) names.push_back(unescaped(w[i]));
        for (const auto& n : names)
            if (!n) return std::nullopt;
        if (w[0] == "aside" && names.size() == 2 && !names[0]->empty() && !names[1]->empty()) {
            a = {StepAction::Kind::set_aside, *names[0], "", *names[1]};
        } else if (w[0] == "replace" && names.size() == 3 && !names[0]->empty() && !names[1]->empty()) {
            a = {StepAction::Kind::replace, *names[1], *names[0], *names[2]};
        } else if (w[0] == "delete" && names.size() == 1 && !names[0]->empty()) {
            a = {StepAction::Kind::delete_if_allowed, *names[0], "", ""};
        } else {
            return std::nullopt;
        }
        plan.actions.push_back(std::move(a));
    }
    if (!ended) return std::nullopt;
    return plan;
}

void write_journal(const Folder& folder, const StepPlan& plan) {
    const std::string text = journal_text(plan);
    const int fd = ::openat(folder.fd(), kStepJournalName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST)
            throw FileError(journal_path(folder), "the final step of a stopped run waits to be finished or undone");
        throw FileError(journal_path(folder), "cannot be created: " + error_text(err));
    }
    const bool written = write_all(fd, text) == 0 && ::fdatasync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::fsync(folder.fd()) != 0) {
        const int reason = !written ? err : errno;
        ::unlinkat(folder.fd(), kStepJournalName, 0);
        throw FileError(journal_path(folder), "cannot be written: " + error_text(reason));
    }
}

bool mark_undoing(const Folder& folder) {
    const int fd = ::openat(folder.fd(), kStepJournalName, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write_all(fd, "undo\n") == 0 && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool remove_journal(const Folder& folder) {
    if (::fsync(folder.fd()) != 0) return false;
    return ::unlinkat(folder.fd(), kStepJournalName, 0) == 0 || errno == ENOENT;
}

FoundJournal find_journal(const Folder& folder) {
    FoundJournal found;
    const int fd = ::openat(folder.fd(), kStepJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            found.present = true;
            found.read_error = errno;
        }
        return found;
    }
    found.present = true;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            found.read_error = errno;
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxJournalSize) {
            found.read_error = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (found.read_error == 0) found.plan = parse_journal(text);
    return found;
}

int set_old_aside(const Folder& folder, const StepAction& action) {
    struct stat name_st, aside_st;
    if (!exists(folder, action.name, &name_st)) return 0;  // moved there already
    if (exists(folder, action.aside, &aside_st) && aside_st.st_ino == name_st.st_ino &&
        aside_st.st_dev == name_st.st_dev)
        return 0;  // its second name
    // A second name where the folder allows one, so that the name never
    // goes missing; else moved.
    const bool linked = action.kind == StepAction::Kind::replace && unlink_if_there(folder, action.aside) == 0 &&
                        ::linkat(folder.fd(), action.name.c_str(), folder.fd(), action.aside.c_str(), 0) == 0;
    return linked ? 0 : rename_in(folder, action.name, action.aside);
}

int rename_new_file(const Folder& folder, const StepAction& action) {
    if (!exists(folder, action.temp)) return 0;  // in place already
    return rename_in(folder, action.temp, action.name);
}

int carry_out(const Folder& folder, const StepAction& action, std::vector<std::string>* kept, std::string& failed_name) {
    failed_name = action.name;
    switch (action.kind) {
    case StepAction::Kind::set_aside:
        return set_old_aside(folder, action);
    case StepAction::Kind::replace:
        if (exists(folder, action.temp) && !action.aside.empty())
            if (const int err = set_old_aside(folder, action)) return err;
        return rename_new_file(folder, action);
    case StepAction::Kind::delete_if_allowed: {
        const struct stat here = folder.status();
        const std::string leaf = split_folder(action.name).leaf;
        for (const FolderEntry& e : folder.matching(leaf)) {
            if (!deletable_kind(e.status)) continue;
            if (auto refusal = entry_delete_refusal(folder, here, e, leaf)) {
                if (kept) kept->push_back(kept_line(action.name, *refusal));
            } else if (::unlinkat(folder.fd(), e.name.c_str(), 0) != 0 && errno != ENOENT) {
                if (kept)
                    kept->push_back(
                        kept_line(action.name, "cannot be deleted: " + subject(e, leaf) + ": " + error_text(errno)));
            }
        }
        return 0;
    }
    }
    return 0;
}

namespace {

int undo_action(const Folder& folder, const StepAction& a, bool done) {
    if (done) {
        // Known to have been carried out: its old file must come back.
        if (a.kind == StepAction::Kind::set_aside || (a.kind == StepAction::Kind::replace && !a.aside.empty()))
            return rename_in(folder, a.aside, a.name);
        if (a.kind == StepAction::Kind::replace) return unlink_if_there(folder, a.name);
        return 0;
    }
    switch (a.kind) {
    case StepAction::Kind::set_aside:
        if (!exists(folder, a.name) && exists(folder, a.aside)) return rename_in(folder, a.aside, a.name);
        return unlink_if_there(folder, a.aside);
    case StepAction::Kind::replace:
        if (exists(folder, a.temp)) {
            // Not renamed: the name holds the old file, or it was moved
            // aside the moment before.
            if (!a.aside.empty()) {
                const int err = exists(folder, a.name) ? unlink_if_there(folder, a.aside)
                                                       : rename_in(folder, a.aside, a.name);
                if (err) return err;
            }
            return unlink_if_there(folder, a.temp);
        }
        // Renamed (or undone already): the old file comes back over the new.
        if (!a.aside.empty()) return exists(folder, a.aside) ? rename_in(folder, a.aside, a.name) : 0;
        return unlink_if_there(folder, a.name);
    case StepAction::Kind::delete_if_allowed:
        return 0;
    }
    return 0;
}

}  // namespace

int undo_plan(const Folder& folder, const StepPlan& plan, std::string& failed_name, std::size_t done) {
    int first = 0;
    for (std::size_t i = plan.actions.size(); i-- > 0;) {
        const StepAction* a = &plan.actions[i];
        const int err = undo_action(folder, *a, i < done);
        if (err && !first) {
            first = err;
            failed_name = a->name;
        }
    }
    return first;
}

void drop_asides(const Folder& folder, const StepPlan& plan) {
    for (const StepAction& a : plan.actions) {
        unlink_if_there(folder, a.aside);
        if (a.kind == StepAction::Kind::replace) unlink_if_there(folder, a.temp);
    }
}

std::vector<std::string> names_of_the_run(const StepPlan& plan) {
    std::vector<std::string> names;
    for (const StepAction& a : plan.actions) {
        if (!a.temp.empty()) names.push_back(a.temp);
        if (!a.aside.empty()) names.push_back(a.aside);
    }
    return names;
}

}  // namespace zeb
