#include "editor/panel.h"

#include <string>

#include "core/cp437.h"
#include "core/mouse.h"
#include "editor/editor.h"

namespace glyphora {

namespace {

constexpr int kMenuForeground = 8;  // 0x78: dark grey on light grey
constexpr int kMenuBackground = 7;
constexpr int kPanelForeground = 15;  // 0x0F
constexpr int kPanelAttribute = 0x0F;
constexpr int kSwatchCharacter = 219;
constexpr int kPaletteColours = 16;
constexpr int kConsoleBlink = 16;  // console foregrounds 16-31 blink
constexpr int kDividerCharacter = 196;
constexpr int kShadeFirstX = 45;
constexpr int kShadeWidth = 3;
// Memory lines, so these are console rows 6 and 7.
constexpr int kShadeLines[] = {5, 6};

// Must fill the 80 columns: 57 characters of labels, 6 separators and 17 blanks.
std::string menu_bar() {
    const std::string separator = cp437("│");
    return " CLEAR" + separator + " TEXT " + separator + " LOAD " + separator + " SAVE " +
           separator + " QUIT  " + separator + "HOTKEY--LIST" + separator + "SET-BLINKFLAG " +
           std::string(17, ' ');
}

const char* const kBoxRows[] = {
    "┌───┬──┐ ╔═══╦══╗ ╒═══╤══╕ ╓───╥──╖",
    "├───┼──┤ ╠═══╬══╣ ╞═══╪══╡ ╟───╫──╢",
    "│   │  │ ║   ║  ║ │   │  │ ║   ║  ║",
    "└───┴──┘ ╚═══╩══╝ ╘═══╧══╛ ╙───╨──╜",
};

// Characters first_code, first_code + 1, ... into `line` from x on, in the panel attribute.
int put_characters(DisplayMemory& memory, int line, int x, int first_code, int last_code) {
    for (int code = first_code; code <= last_code; ++code, ++x)
        memory.put_cell(x, line, code, kPanelAttribute);
    return x;
}

// 16 swatches of two cells take columns 1 to 32, so the characters beside them start at x 32.
void write_palette_row(Editor& editor, int row) {
    Console& console = editor.machine.console;
    console.set_cursor(row, 1);
    const std::string swatch(2, static_cast<char>(kSwatchCharacter));
    for (int colour = 0; colour < kPaletteColours; ++colour) {
        console.set_colours(colour + (editor.blink_flag ? kConsoleBlink : 0), 0);
        console.write_text(swatch);
    }
}

void write_at(Console& console, int row, int column, const std::string& text) {
    console.set_cursor(row, column);
    console.write_text(text);
}

}  // namespace

void draw_panel(Editor& editor) {
    Console& console = editor.machine.console;
    DisplayMemory& memory = editor.machine.memory;

    console.set_cursor(std::nullopt, std::nullopt, false);
    console.set_colours(kMenuForeground, kMenuBackground);
    write_at(console, 1, 1, menu_bar());

    write_palette_row(editor, 2);
    put_characters(memory, 1, 32, 0, 47);

    write_palette_row(editor, 3);
    // Each run starts where the last one ended: x 32 to 38, 39 to 44, then 45 to 79. The gaps
    // between the codes are the digits and letters.
    int x = put_characters(memory, 2, 32, 58, 64);
    x = put_characters(memory, 2, x, 91, 96);
    put_characters(memory, 2, x, 123, 157);

    // The palette ends in colour 15, or 31 with the blink flag on, which would make the frames
    // blink.
    console.set_colours(kPanelForeground, 0);
    // 35 frame cells and 4 blanks cover x 0 to 38, so the characters that start at x 36 have to be
    // put after this text.
    write_at(console, 4, 1, cp437(kBoxRows[0]) + std::string(4, ' '));
    put_characters(memory, 3, 36, 158, 175);
    put_characters(memory, 3, 54, 220, 245);

    write_at(console, 5, 1, cp437(kBoxRows[1]) + std::string(4, ' '));
    put_characters(memory, 4, 36, 246, 255);
    write_at(console, 5, 47, std::string(34, ' '));

    // Four shades of three cells take x 45 to 56 in the active attribute; the rest of both lines
    // is blanked up to x 79.
    for (int line : kShadeLines) {
        int shade_x = kShadeFirstX;
        for (int shade : kShadeCharacters)
            for (int k = 0; k < kShadeWidth; ++k)
                memory.put_cell(shade_x++, line, shade, editor.active_attribute);
        for (; shade_x < kColumns; ++shade_x) memory.put_cell(shade_x, line, ' ', kPanelAttribute);
    }

    // Comes after the shade loop, whose blanks would erase it. Both mode words have 7 characters,
    // so the text always ends in column 80.
    write_at(console, 7, 61,
             std::string(".aCTuaL MoDe:") + (editor.sprite_flag ? "sPRiTe." : "NoRMaL."));

    // 35 frame cells and 10 blanks end at x 44, right before the first shade.
    write_at(console, 6, 1, cp437(kBoxRows[2]) + std::string(10, ' '));
    write_at(console, 7, 1, cp437(kBoxRows[3]) + std::string(10, ' '));

    write_at(console, 8, 1, std::string(kColumns, static_cast<char>(kDividerCharacter)));
}

// Waiting for the release lets a held button count as one toggle; the panel then shows the palette
// with the new flag.
void toggle_blink(Editor& editor) {
    editor.blink_flag = !editor.blink_flag;
    wait_no_button(editor.machine);
    draw_panel(editor);
}

}  // namespace glyphora
