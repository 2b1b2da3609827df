#pragma once

namespace glyphora {

class Console;
struct Editor;

// A single-line frame, width x height cells (both at least 2), with its top-left corner at the
// console cursor; blanks its inside. Leaves the console colour 0x0F and the cursor after the
// last corner.
void draw_box(Console& console, int width, int height);

// The yes/no questions; a confirmed quit ends the program (throws ProgramEnd).
void confirm_clear(Editor& editor);
void confirm_quit(Editor& editor);

// Full-screen pages; they restore the edit window and redraw the panel before returning.
void show_hotkey_list(Editor& editor);
void show_greetings(Editor& editor);

// Parks the picture store in the temporary file, runs the user's shell, reads it back.
void shell_to_dos(Editor& editor);

}  // namespace glyphora
