#pragma once

namespace glyphora {

struct Editor;

void draw_box(Editor& editor, int width, int height);
void confirm_clear(Editor& editor);
void confirm_quit(Editor& editor);
void show_hotkey_list(Editor& editor);
void show_greetings(Editor& editor);
void shell_to_dos(Editor& editor);

}  // namespace glyphora
