/*
 * Runs undo and redo on the editor's picture and records the actions they step through. An ended
 * action is compared with the history's last picture, and a difference goes to both the history
 * and the rescue. Undo and redo share one path, which closes an open change first, lets the
 * history rewrite a copy, moves the view if needed and then puts the copy back.
 */
#include "editor/undo.h"

#include <algorithm>

#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

namespace {

// The picture offsets the edit window shows.
bool differs_in_view(const PictureBytes& a, const PictureBytes& b, const View& view) {
    const auto first = static_cast<std::ptrdiff_t>(store_offset_of(picture_line_of(view.line)));
    return !std::equal(a.begin() + first, a.begin() + first + kEditWindowBytes, b.begin() + first);
}

int first_changed_line(const PictureBytes& a, const PictureBytes& b) {
    // The step just applied holds at least one changed byte, so mismatch stops before the end.
    const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    return picture_line_at(static_cast<int>(at));
}

// The least move of the view that shows picture line `line`.
void show_line(View& view, int line) {
    const int display_line = display_line_of(line);
    if (display_line < view.line) view.line = display_line;
    if (display_line >= view.line + kEditWindowLines)
        view.line = display_line - kEditWindowLines + 1;
    view.line = std::clamp(view.line, kFirstViewLine, kLastViewLine);
}

void step(Editor& editor, bool (UndoHistory::*move)(PictureBytes&)) {
    // Records any unfinished change first, since a step only fits the last recorded picture. Such
    // a change also drops the redo steps, so a redo then finds nothing.
    end_action(editor);
    Machine& machine = editor.machine;
    const PictureBytes before = current_picture(machine.memory, editor.view);
    PictureBytes after = before;
    if (!(editor.history.*move)(after)) return;
    if (!differs_in_view(before, after, editor.view))
        show_line(editor.view, first_changed_line(before, after));
    put_picture(machine.memory, editor.view, after);
    machine.rescue.picture_changed(after);
}

}  // namespace

void end_action(Editor& editor) {
    const PictureBytes picture = current_picture(editor.machine.memory, editor.view);
    if (editor.history.record(picture)) editor.machine.rescue.picture_changed(picture);
}

void undo_action(Editor& editor) {
    step(editor, &UndoHistory::undo);
}

void redo_action(Editor& editor) {
    step(editor, &UndoHistory::redo);
}

}  // namespace glyphora
