#pragma once

#include <optional>
#include <string>

#include "core/display_memory.h"
#include "core/machine.h"
#include "editor/edit_window.h"
#include "editor/undo_history.h"

namespace glyphora {

inline constexpr int kStartCharacter = 219;
inline constexpr int kStartAttribute = 15;
inline constexpr int kStartForegroundPart = 15;
inline constexpr int kStartBackgroundPart = 0;

// Where the shell command parks the picture store while the shell runs.
inline constexpr const char* kParkingFileName = "GLYPHRA.TMP";

// The editor-wide state; commands are free functions taking it.
struct Editor {
    explicit Editor(Machine& machine) : machine(machine) {}

    Machine& machine;

    int active_character = kStartCharacter;
    int active_attribute = kStartAttribute;
    int foreground_part = kStartForegroundPart;  // attribute byte of the swatch picked last
    int background_part = kStartBackgroundPart;  // 16 x background colour
    bool blink_flag = false;
    bool sprite_flag = false;
    View view;
    bool restart_flag = false;
    std::string temporary_file_name = kParkingFileName;
    std::string title_file_name = "GlYpHrA.OvL";

    std::optional<PictureBytes> opening_picture;  // a file given on the command line
    UndoHistory history;                          // kept across the error page's restart
};

}  // namespace glyphora
