#include "app/program.h"

#include <optional>
#include <utility>

#include "app/adapter_detection.h"
#include "app/edit_loop.h"
#include "core/failure.h"
#include "core/mouse.h"
#include "core/screen_image.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/error_page.h"
#include "editor/panel.h"

namespace glyphora {

namespace {

// Settings that every start, also a restart, puts back.
void reset_settings(Editor& editor) {
    editor.sprite_flag = false;
    editor.blink_flag = false;
    editor.foreground_part = kStartForegroundPart;
    editor.background_part = kStartBackgroundPart;
    editor.active_attribute = kStartAttribute;
    editor.active_character = kStartCharacter;
}

// Title screen, display and mouse detection, the key wait and the blank fill.
void run_first_start(Editor& editor) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    editor.view = View{kFirstViewLine};
    console.set_text_mode();
    detect_display(machine);
    try {
        load_title_screen(machine, editor.title_file_name);
    } catch (const Failure&) {
        // The restart skips the rest of this start; the picture must be as fresh all the same,
        // not what the mode switch or a truncated title image left.
        machine.memory.blank_fill();
        throw;
    }
    detect_display(machine);  // again, so that its message stands on the title screen
    mouse_reset_detect(machine);
    console.set_cursor(1, 1);
    wait_key(machine);  // buttons do not end the wait
    console.clear_screen();
    console.set_colours(7, 0);
    console.set_cursor(1, 1, false);
    mouse_status(machine);
    machine.memory.blank_fill();
    if (editor.opening_picture) {
        put_picture(machine.memory, editor.view, *editor.opening_picture);
        editor.opening_picture.reset();
    }
    editor.history.reset(current_picture(machine.memory, editor.view));
}

}  // namespace

void run_program(Editor& editor) {
    editor.temporary_file_name = kParkingFileName;
    editor.restart_flag = false;
    // Every failure, from any depth, comes back here: the error page, then a restart. A
    // failure while the page itself runs shows the page again.
    std::optional<int> failure;
    for (;;) {
        try {
            if (failure) error_page(editor, *std::exchange(failure, std::nullopt));
            start_editor(editor);
        } catch (const Failure& caught) {
            failure = caught.code();
        }
    }
}

void start_editor(Editor& editor) {
    reset_settings(editor);
    if (!editor.restart_flag) run_first_start(editor);
    draw_panel(editor);
    mouse_show(editor.machine);
    run_edit_loop(editor);
}

}  // namespace glyphora
