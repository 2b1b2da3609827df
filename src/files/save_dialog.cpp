/*
 * Saves the picture in one of eight formats, chosen by letter from a box drawn over the edit
 * window. The window is stored first, because the box covers it and the encoders read from display
 * memory. A chosen letter leads through one flow: ask the lines the format needs, ask a name,
 * encode, write the file, then reload the window and redraw the panel. What differs between
 * formats lives in kFormats and in the format table that supplies the encoder. Escape at the menu
 * or an empty name ends without a file and restores the editor.
 */
#include "files/save_dialog.h"

#include <array>
#include <cctype>

#include "codecs/format_table.h"
#include "core/key.h"
#include "core/machine.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/line_entry.h"
#include "editor/panel.h"

namespace glyphora {

namespace {

constexpr int kHotkeyColour = 12;  // 0x0C
constexpr int kTextColour = 15;    // 0x0F
// 31 is bright white, 15, plus 16 for blinking; with background 7 that gives 0x80 + 0x70 + 0x0F =
// 0xFF.
constexpr int kBannerColour = 31;  // with background 7: 0xFF, blinking

constexpr int kBoxRow = 5;
constexpr int kBoxColumn = 5;
constexpr int kBoxWidth = 62;
constexpr int kBoxHeight = 14;
constexpr int kMenuColumn = 7;
constexpr int kPromptColumn = 6;
// Each entry is confirmed on the row below its prompt: 9 and 10 for the first line, 12 and 13 for
// the last.
constexpr int kFirstRow = 9;
constexpr int kFirstChosenRow = 10;
constexpr int kLastRow = 12;
constexpr int kLastChosenRow = 13;
constexpr int kNameRow = 16;
constexpr int kNameColumn = 7;

// One row of the format menu: text before the hotkey, the hotkey, text after it.
struct MenuRow {
    int row;
    std::string_view before;
    std::string_view hotkey;
    std::string_view after;
};

// These rows are only screen text. The letters that work come from kFormats, so the two tables
// have to be changed together.
constexpr std::array<MenuRow, 9> kMenu{{
    {6, "", "A", "NSi  - NORMAL ANSi FORMAT"},
    {7, "", "D", "MP   - BASiC BiNARY, SAVES _ONE SCREEN_ (RELOADABLE)"},
    {8, "A", "S", "Cii - NORMAL ASCii-FiLE"},
    {9, "AS", "M", "   - iNCLUDE-FiLE FOR MACRO/TURBO-ASSEMBLER"},
    {10, "", "C", "     - FOR C-OWNERS"},
    {11, "", "B", "ANNER  - SAVES _ALL 6 PAGES_ iN BASiC BiNARY (RELOADABLE)"},
    {12, "", "P", "ASCAL  - SAVES iN PASCAL-iNCLuDe"},
    {13, "", "X", "-TRAK  - SAVES THE FiRST 28 LiNES AS AN X-TRAKKER-PiC"},
    {15, "FOR NOT SAVING AT ALL..", "<ESCAPE>", ""},
}};

// A format of the menu: its letter and screen texts; the encoder is the format table's.
struct Format {
    char letter;
    std::string_view banner;
    int lines_asked;  // 0, 1 (first only) or 2
    std::string_view name_prompt;
    std::string_view extension;
    PictureFormat format;
    bool whole_picture = false;  // the file then holds all of the picture
};

// Searched by letter, so the order of rows is free; the letters have to be unique, as the first
// match wins.
constexpr std::array<Format, 8> kFormats{{
    {'a', "aNSi", 2, "NAME OF PIC (.ANS) ", ".ANS", PictureFormat::kAnsi},
    {'d', "DmP-SaVe -SeMi auToMaTiC-", 1, "NAME OF PIC (*.DMP) ", ".DMP", PictureFormat::kDmp},
    {'s', "aSCii", 2, "NAME OF PIC (.ASC) ", ".ASC", PictureFormat::kAscii},
    {'m', "KiX ASS(eMBLeR)", 2, "NAME OF PIC (.INC) ", ".INC", PictureFormat::kAssembler},
    {'c', "C", 2, "NAME OF PIC (.C) ", ".C", PictureFormat::kC},
    {'b', "BaNNeR -FuLL auToMaTiC-", 0, "NAME OF PIC (*.BAN) ", ".BAN", PictureFormat::kBanner,
     true},
    {'x', "X-TRaKKeR -SeMi auToMaTiC-", 1, "NAME OF PIC (.CNV) ", ".CNV", PictureFormat::kCnv},
    {'p', "PaSCaL", 2, "NAME OF PIC (.INC) ", ".INC", PictureFormat::kPascal},
}};

const Format* format_of(char letter) {
    for (const Format& format : kFormats)
        if (format.letter == letter) return &format;
    return nullptr;
}

constexpr std::string_view kInstructionRow1 =
    "    eNTeR THe FiRST LiNe..aND THeN The LaST LiNe To SaVe.. ";
constexpr std::string_view kInstructionRow2 =
    "       [ 1 aND 25 MeaN a NoRMaL 25x80 TeXT-PaGe e.G. ]     ";
constexpr std::string_view kBlankRow =
    "                                                           ";
// All three share one width so that each fully overwrites what stood in its row. From column 6
// they reach column 64, where the longest menu row, B with its 58 characters from column 7, also
// ends.
static_assert(kInstructionRow1.size() == 59 && kInstructionRow2.size() == 59 &&
              kBlankRow.size() == 59);

void write_at(Console& console, int row, int column, std::string_view text) {
    console.set_cursor(row, column);
    console.write_text(text);
}

void draw_format_menu(Editor& editor) {
    Console& console = editor.machine.console;
    for (const MenuRow& row : kMenu) {
        console.set_cursor(row.row, kMenuColumn);
        console.set_colours(kTextColour, 0);
        console.write_text(row.before);
        console.set_colours(kHotkeyColour, 0);
        console.write_text(row.hotkey);
        console.set_colours(kTextColour, 0);
        console.write_text(row.after);
    }
}

// The banner, the instructions and the labels; clears the menu below them.
void draw_range_prompt(Console& console, std::string_view banner) {
    console.set_colours(kBannerColour, 7);
    console.set_cursor(kBoxRow, kPromptColumn);
    console.write_line(banner);
    console.set_colours(kTextColour, 0);
    write_at(console, 6, kPromptColumn, kInstructionRow1);
    write_at(console, 7, kPromptColumn, kInstructionRow2);
    write_at(console, 8, kPromptColumn, kBlankRow);
    // Wipes the rest of the menu and, when the lines are asked again, the earlier entries and
    // their CHoSeN marks.
    for (int row = 9; row <= 15; ++row) write_at(console, row, kPromptColumn, kBlankRow);
    write_at(console, kFirstRow, kPromptColumn, "FiRST:");
    write_at(console, kLastRow, kPromptColumn, "LaST :");
}

void write_chosen(Console& console, int row, int line) {
    console.set_cursor(row, kPromptColumn);
    console.write_number(line, false);
    console.write_line("CHoSeN");
}

// The one save flow: the lines, the name, the bytes, the common end.
void save_in_format(Editor& editor, const Format& format) {
    const SaveRange range = ask_save_range(editor, format.letter);
    const auto name = ask_file_name(editor, format.name_prompt, format.extension);
    // ask_file_name has already restored the editor in this case.
    if (!name) return;
    Machine& machine = editor.machine;
    // The encoder gets the name as typed, while the file itself gets the one with the extension.
    const EncodeRequest request{machine.memory, range, name->typed_name,
                                segment_of(machine.display_kind)};
    machine.files.write_file(name->full_name, info_of(format.format).page_encoder(request));
    // Reached only after write_file has returned; a format that holds just part of the picture
    // tells the rescue nothing.
    if (format.whole_picture) machine.rescue.picture_saved();
    machine.console.set_cursor(std::nullopt, std::nullopt, false);
    load_window(machine.memory, editor.view);
    draw_panel(editor);
}

}  // namespace

void save_dialog(Editor& editor) {
    Machine& machine = editor.machine;
    store_window(machine.memory, editor.view);
    machine.console.set_cursor(kBoxRow, kBoxColumn, false);
    draw_box(editor.machine.console, kBoxWidth, kBoxHeight);
    draw_format_menu(editor);
    for (;;) {
        const Key key = wait_key(machine);
        if (key.is_escape()) {
            load_window(machine.memory, editor.view);
            draw_panel(editor);
            return;
        }
        // Keys without a format are ignored and the menu keeps waiting.
        if (const Format* format = format_of(key.letter())) {
            save_in_format(editor, *format);
            return;
        }
    }
}

SaveRange ask_save_range(Editor& editor, char format_letter) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    // An unknown letter gets an empty banner and no questions, the same path as a format with
    // lines_asked 0.
    const Format* format = format_of(format_letter);
    const std::string_view banner = format ? format->banner : std::string_view{};
    const int lines_asked = format ? format->lines_asked : 0;
    for (;;) {
        draw_range_prompt(console, banner);
        if (lines_asked == 0) return {};

        console.set_cursor(kFirstRow, kPromptColumn);
        const int first = number_entry(machine, "FiRST:");
        // A first line outside 1 to kPictureLines starts the prompt again with the rows cleared.
        if (first < 1 || first > kPictureLines) continue;
        write_chosen(console, kFirstChosenRow, first);
        // Only the start counts for these formats, so the same line fills both ends.
        if (lines_asked == 1) return {first, first};

        console.set_cursor(kLastRow, kPromptColumn);
        const int last = number_entry(machine, "LaST :");
        // Rejecting the last line also discards the first: 30 then 25 fails, since 25 < 30, and
        // both are asked again. 30 then 30 passes as a range of one line.
        if (last < first || last > kPictureLines) continue;
        write_chosen(console, kLastChosenRow, last);
        console.set_cursor(std::nullopt, std::nullopt, false);
        return {first, last};
    }
}

std::optional<ChosenFileName> ask_file_name(Editor& editor, std::string_view prompt,
                                            std::string_view extension) {
    Console& console = editor.machine.console;
    console.set_cursor(kNameRow, kNameColumn, true);
    std::string typed = text_entry(editor.machine, prompt);
    console.set_cursor(std::nullopt, std::nullopt, false);
    if (typed.empty()) {
        load_window(editor.machine.memory, editor.view);
        draw_panel(editor);
        return std::nullopt;
    }
    // For example, "TEST" with ".ANS" gives typed_name "TEST" and full_name "TEST.ANS".
    return ChosenFileName{typed, typed + std::string(extension)};
}

}  // namespace glyphora
