/*
 * Appends drawing bytes to the caller's string while tracking the cursor and colours they leave
 * behind, so that a later call sends only what differs. The tracked state is right only if the
 * output reaches the terminal whole and in order; after other output, the forget calls have to
 * drop it.
 */
#include "platform/terminal/pen.h"

#include "core/cp437.h"
#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

void Pen::draw(CellPosition at, const CellLook& look, std::string& out) {
    move_to(at, out);
    // Computed before the colours are updated below, as it compares against the old ones.
    out += colour_change(look);
    // A blank sends no foreground, so the terminal keeps the previous one.
    if (look.foreground != CellLook::kAnyForeground) foreground_ = look.foreground;
    background_ = look.background;
    append_utf8(out, cp437_to_unicode(look.character));
    // With autowrap off the cursor stays on the last column; inside wider terminals it moves on.
    if (at.column + 1 < columns_) {
        cursor_ = CellPosition{at.row, at.column + 1};
    } else {
        cursor_.reset();
    }
}

std::size_t Pen::cost(CellPosition at, const CellLook& look) const {
    return cursor_move(cursor_, at).size() + colour_change(look).size();
}

void Pen::move_to(CellPosition at, std::string& out) {
    out += cursor_move(cursor_, at);
    cursor_ = at;
}

void Pen::clear(int background, std::string& out) {
    // Comes first because the terminal erases in the background currently set.
    set_background(background, out);
    out += kClearScreen;
}

void Pen::erase(CellPosition at, int count, int background, bool to_line_end, std::string& out) {
    move_to(at, out);
    set_background(background, out);
    if (to_line_end) {
        out += kEraseToLineEnd;
    } else {
        out += csi_counted(count, kEraseCharactersFinal);
    }
}

void Pen::set_background(int background, std::string& out) {
    if (background == background_) return;
    std::string parameters;
    append_background(parameters, mode_, background);
    out += sgr(parameters);
    background_ = background;
}

void Pen::forget() {
    cursor_.reset();
    // No look's colour equals -1, so the next one drawn sends its colours again.
    foreground_ = -1;
    background_ = -1;
}

// Joins both changes in one sequence, and gives an empty string when nothing differs.
std::string Pen::colour_change(const CellLook& look) const {
    std::string parameters;
    if (look.foreground != CellLook::kAnyForeground && look.foreground != foreground_)
        append_foreground(parameters, mode_, look.foreground);
    if (look.background != background_) append_background(parameters, mode_, look.background);
    if (parameters.empty()) return {};
    return sgr(parameters);
}

}  // namespace glyphora
