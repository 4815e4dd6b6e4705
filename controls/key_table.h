#pragma once
// The keys, as one table: each row a key with the modifiers it wants, the command it runs and the
// line the help shows for it. The key handling dispatches from it, the help text is written from
// it, and a test holds the man page's and the README's key lists to it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

// How a key arrives: a key down (a virtual-key code), a typed character ('?'), or a key down with
// Alt (a virtual-key code; the platform's own handling gets those no row takes).
enum class KeyInput { KeyDown, Char, SysKeyDown };
// What a row asks of Ctrl or Shift.
enum class Held : std::uint8_t { Either, Yes, No };

struct KeyBinding {
    KeyInput input;
    std::uint32_t key;  // a virtual-key code (Key::, a capital letter, a digit), or a character
    Held ctrl;
    Held shift;
    void (*command)(ViewerState&, WindowSystem&);
    // The key as help names it; null for a row another one names (the keypad's '+' beside '+').
    const char* name;
    // What it does, one sentence; rows with the same text share one line of help.
    const char* help;
};

std::span<const KeyBinding> keyBindings();

// The first row that takes the key with Ctrl and Shift as given; null when none does.
const KeyBinding* findKeyBinding(KeyInput input, std::uint32_t key, bool ctrl, bool shift);

// One line of help: the keys that do one thing, joined by ", ", and what they do.
struct KeyHelpLine {
    std::string keys;
    std::string help;
};
// The table's help lines, in the order the table first gives each.
std::vector<KeyHelpLine> keyHelpLines();

}  // namespace glimmora
