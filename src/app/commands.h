#pragma once

#include "core/key.h"

namespace glyphora {

struct Editor;

// The letter commands of the edit loop and the panel loop, in one table.
enum class Loop { kEdit, kPanel };

struct Hotkey;

// The command of a key in this loop (a letter in either case, or a control key); none for
// any other key.
const Hotkey* hotkey_for(const Key& key, Loop loop);

// Runs the command, hiding the pointer around it unless the command handles the pointer
// itself. True when the command leaves the panel loop.
bool run_hotkey(Editor& editor, const Hotkey& hotkey);

}  // namespace glyphora
