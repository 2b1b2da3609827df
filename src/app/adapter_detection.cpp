#include "app/adapter_detection.h"

#include "core/failure.h"
#include "core/machine.h"

namespace glyphora {

namespace {
constexpr int kDisplayMessageRow = 25;
constexpr int kDisplayMessageColumn = 5;
constexpr const char* kColourMessage = "COLOR-ADAPTER FOUND [-)";
constexpr int kMouseMessageRow = 24;
constexpr int kRefusedStatus = 1;  // the program cannot run here
}  // namespace

// There is no BIOS data area here: the terminal always counts as a colour adapter.
void detect_display(Machine& machine) {
    machine.console.set_cursor(kDisplayMessageRow, kDisplayMessageColumn);
    machine.display_kind = DisplayKind::kColour;
    machine.console.write_text(kColourMessage);
}

void mouse_reset_detect(Machine& machine) {
    const auto result = machine.driver.reset();
    machine.console.set_colours(7, 0);
    machine.console.set_cursor(kMouseMessageRow, 1);
    if (result.status == -1) {
        machine.console.write_number(result.buttons, false);
        machine.console.write_text("-BUTTONED MOUSE FOUND :-)");
        return;
    }
    machine.console.clear_screen();
    machine.console.set_cursor(1, 1);
    machine.console.write_text("SORRY, I COULDN'T FIND A MOUSE :-(");
    throw ProgramEnd{kRefusedStatus};
}

}  // namespace glyphora
