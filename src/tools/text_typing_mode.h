/*
 * Declares the mode that types text into the picture until Escape.
 */
#pragma once

namespace glyphora {

struct Editor;

void text_typing_mode(Editor& editor);

}  // namespace glyphora
