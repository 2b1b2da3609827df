#pragma once

namespace glyphora {

struct Editor;

// The four shade characters, light to full, as the panel shows them and keys 1-4 pick them.
inline constexpr int kShadeCharacters[] = {176, 177, 178, 219};

// Draws screen rows 1-8 from the blink flag, the active attribute and the sprite flag; leaves
// the text cursor hidden and the console colour 15 on 0.
void draw_panel(Editor& editor);
void toggle_blink(Editor& editor);

}  // namespace glyphora
