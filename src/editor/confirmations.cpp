/*
 * Asks the two yes/no questions, one before the picture is blanked and one before the program
 * ends. Both use one helper that draws a box, writes the title and question, and blocks until a
 * key arrives. The box covers panel rows, so every path that returns draws the panel again. A
 * confirmed quit does not return: it clears the screen, writes the farewell and leaves by
 * exception.
 */
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/display_memory.h"
#include "core/failure.h"
#include "core/machine.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/panel.h"

namespace glyphora {

namespace {

constexpr int kQuestionColour = 0x0A;
constexpr int kTitleColour = 0x0F;
constexpr int kPlainColour = 0x07;

constexpr std::string_view kFarewellBanner[] = {
    "                 -=([(--------------------------------)])=-",
    "                      GLYPHORA PRO   *   VERSiON 1.1",
    "                 -=([(--------------------------------)])=-",
    "",
    "        THANX 4 DRAWiNG WiTH GLYPHORA PRO !  SPREAD YA PiCS ON EVERY BBS...",
    "                    ...AND C U AT THE NEXT PARTY  [:->>>",
};

// Either y or j confirms; every other key counts as no, so a mistyped key changes nothing.
bool is_yes(const Key& key) {
    return key.letter() == 'y' || key.letter() == 'j';
}

// Columns count from 1. Nothing clips the text to the box, so a new wording has to fit: the clear
// question's 43 characters from column 2 end at column 44, inside the right border at column 46.
struct MortalQuestion {
    int box_column;
    int box_width;
    int text_column;
    std::string_view title;
    std::string_view question;
};

constexpr MortalQuestion kClearQuestion{
    1, 46, 2, "         1st MORTAL QUESTION : ", " DO U REALLY WANNA CLEAR THE SCREEN (Y/N) ?"};
constexpr MortalQuestion kQuitQuestion{
    28, 37, 30, "      2nd MORTAL QUESTION : ", " DO U REALLY WANNA QUIT (Y/N) ?"};

// The box over panel rows 2-6 with the title and the question; waits for the answer.
bool ask(Editor& editor, const MortalQuestion& question) {
    Console& console = editor.machine.console;
    console.set_cursor(2, question.box_column);
    draw_box(editor.machine.console, question.box_width, 5);
    console.set_cursor(3, question.text_column);
    // No colour is set for the title: it takes the 0x0F that draw_box leaves behind.
    console.write_text(question.title);
    console.set_cursor(5, question.text_column);
    console.set_colours(kQuestionColour, 0);
    console.write_text(question.question);
    console.set_colours(kPlainColour, 0);
    return is_yes(wait_key(editor.machine));
}

}  // namespace

void confirm_clear(Editor& editor) {
    // The edit window, the copy buffer and all 150 picture lines; the view stays.
    if (ask(editor, kClearQuestion)) editor.machine.memory.blank_fill();
    draw_panel(editor);
}

void confirm_quit(Editor& editor) {
    if (!ask(editor, kQuitQuestion)) {
        draw_panel(editor);
        return;
    }
    Console& console = editor.machine.console;
    console.clear_screen();
    console.set_colours(kTitleColour, 0);
    for (std::string_view line : kFarewellBanner) console.write_line(line);
    console.set_colours(kPlainColour, 0);
    throw ProgramEnd{0, true};
}

}  // namespace glyphora
