#include "core/display_kind.h"

#include "core/machine.h"

namespace glyphora {

namespace {
constexpr int kMessageRow = 25;
constexpr int kMessageColumn = 5;
constexpr const char* kColourMessage = "COLOR-ADAPTER FOUND [-)";
}  // namespace

// There is no BIOS data area here: the terminal always counts as a colour adapter.
void detect_display(Machine& machine) {
    machine.console.set_cursor(kMessageRow, kMessageColumn);
    machine.display_kind = DisplayKind::kColour;
    machine.console.write_text(kColourMessage);
}

}  // namespace glyphora
