// The cursor over both lists and what each key does to it and to the
// selection flags. Position 0 to P - 1 are the packages, P to P + S - 1 the
// sections (P packages, S sections).
#pragma once

#include <cstdint>

#include "installer/tables.hpp"

namespace zeb::installer {

// remove_package: Delete (or the keypad's "." with Num Lock on) on the
// package at the cursor, whose BGL files the installer offers to remove.
enum class Outcome { keep_selecting, quit, install, remove_package };

class Selection {
public:
    explicit Selection(Tables& tables) : tables_(tables) {}

    // Acts on a BIOS key code; keys without an action do nothing.
    Outcome press(std::uint16_t key);
    int cursor() const { return cursor_; }

private:
    enum class Action { next_list, quit, toggle, down, up, left, right, install, remove };

    int packages() const { return tables_.package_count(); }
    int sections() const { return tables_.section_count(); }
    void next_list();
    void toggle();
    void down();
    void up();
    void left();
    void right();

    Tables& tables_;
    int cursor_ = 0;
};

}  // namespace zeb::installer
