#include "installer/selection.hpp"

#include <array>
#include <optional>
#include <utility>

#include "installer/screen.hpp"
#include "platform/dos_on_linux/bios_keys.hpp"

namespace zeb::installer {

namespace {

// Entries per column, as the screen shows them.
constexpr int kPackageColumn = kPackageList.rows;
constexpr int kSectionColumn = kSectionList.rows;

}  // namespace

Outcome Selection::press(std::uint16_t key) {
    namespace bios_key = dos::bios_key;
    // The digits are those of the numeric keypad with Num Lock on.
    static constexpr auto kKeys = std::to_array<std::pair<std::uint16_t, Action>>({
        {bios_key::tab, Action::next_list},
        {bios_key::escape, Action::quit},
        {bios_key::space, Action::toggle},
        {bios_key::down, Action::down},
        {'2', Action::down},
        {bios_key::up, Action::up},
        {'8', Action::up},
        {bios_key::left, Action::left},
        {'4', Action::left},
        {bios_key::right, Action::right},
        {'6', Action::right},
        {bios_key::page_down, Action::install},
        {'3', Action::install},
        {bios_key::del, Action::remove},
        {'.', Action::remove},
    });
    std::optional<Action> action;
    for (const auto& [code, bound] : kKeys) {
        if (code == key) action = bound;
    }
    if (!action) return Outcome::keep_selecting;
    if (*action == Action::quit) return Outcome::quit;
    if (*action == Action::install) return Outcome::install;
    if (*action == Action::remove) return cursor_ < packages() ? Outcome::remove_package : Outcome::keep_selecting;
    // With both lists empty there is nothing for the cursor to stand on.
    if (packages() + sections() == 0) return Outcome::keep_selecting;
    switch (*action) {
    case Action::next_list: next_list(); break;
    case Action::toggle: toggle(); break;
    case Action::down: down(); break;
    case Action::up: up(); break;
    case Action::left: left(); break;
    case Action::right: right(); break;
    case Action::quit:
    case Action::install:
    case Action::remove: break;
    }
    return Outcome::keep_selecting;
}

// Without sections this puts the cursor past the last package, where nothing
// is highlighted and Space does nothing, as it always has.
void Selection::next_list() { cursor_ = cursor_ < packages() ? packages() : 0; }

void Selection::toggle() {
    if (cursor_ < packages()) {
        Package& package = tables_.packages[static_cast<std::size_t>(cursor_)];
        package.selected = !package.selected;
    } else if (cursor_ - packages() < sections()) {
        Section& section = tables_.sections[static_cast<std::size_t>(cursor_ - packages())];
        section.selected = !section.selected;
    }
}

void Selection::down() { cursor_ = (cursor_ + 1) % (packages() + sections()); }

void Selection::up() {
    if (--cursor_ < 0) cursor_ = packages() + sections() - 1;
}

void Selection::left() {
    if (cursor_ < packages()) {
        if (cursor_ >= kPackageColumn) cursor_ -= kPackageColumn;
        return;
    }
    int entry = cursor_ - packages();
    if (entry >= kSectionColumn) entry -= kSectionColumn;
    cursor_ = packages() + entry;
}

// From the last column, or where no entry lies further right, Right goes to
// the first column of the same row.
void Selection::right() {
    if (cursor_ < packages()) {
        cursor_ += kPackageColumn;
        if (cursor_ >= packages()) cursor_ %= kPackageColumn;
        return;
    }
    int entry = cursor_ - packages() + kSectionColumn;
    if (entry >= sections()) entry %= kSectionColumn;
    cursor_ = packages() + entry;
}

}  // namespace zeb::installer
