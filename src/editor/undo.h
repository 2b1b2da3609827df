#pragma once

namespace glyphora {

struct Editor;

// Ends one user action: when the picture changed since the last action ended, the change
// becomes one undo step. Called where actions end: after a command, after a stroke's release,
// after a stamp.
void end_action(Editor& editor);

// Ctrl-Z and Ctrl-Y: every cell of the 150 lines goes back to (or forward to) the picture of
// one action. The view moves only when none of the step's cells is in view, and then the
// least that shows the first changed line. The pointer is hidden by the caller.
void undo_action(Editor& editor);
void redo_action(Editor& editor);

}  // namespace glyphora
