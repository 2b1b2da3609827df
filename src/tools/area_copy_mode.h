#pragma once

namespace glyphora {

class Console;
struct Editor;

void area_copy_mode(Editor& editor);
void draw_copy_frame(Console& console, int left_column, int top_row, int width, int height);
void copy_to_buffer(Editor& editor, int x0, int y0);
void stamp_buffer(Editor& editor, int x, int y);

}  // namespace glyphora
