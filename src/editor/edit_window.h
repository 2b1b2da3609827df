#pragma once

#include "core/display_memory.h"
#include "core/picture.h"

namespace glyphora {

// The screen as the editor divides it: the panel above, its divider line, then the edit window
// showing 17 lines of the picture store. Screen lines count from 0.
inline constexpr int kEditWindowFirstLine = kEditWindowOffset / kLineBytes;  // 8
inline constexpr int kEditWindowLines = kEditWindowBytes / kLineBytes;       // 17
inline constexpr int kPanelLines = kEditWindowFirstLine;
inline constexpr int kDividerLine = kPanelLines - 1;  // the panel's last line

// The display lines the window's first line may show: picture lines 1 to 133.
inline constexpr int kFirstViewLine = display_line_of(1);
inline constexpr int kLastViewLine = display_line_of(133);

// The edit window's view onto the picture store. The offset is derived, so the
// invariant offset = line * 160 always holds.
struct View {
    int line = kFirstViewLine;
    int offset() const { return DisplayMemory::offset_of(0, line); }
};

void store_window(DisplayMemory& memory, const View& view);
void load_window(DisplayMemory& memory, const View& view);

// The 150 picture lines as the user sees them: the picture store with the edit window's
// rows laid over the lines in view.
PictureBytes current_picture(const DisplayMemory& memory, const View& view);

// Writes a picture into the picture store and refreshes the edit window from it.
void put_picture(DisplayMemory& memory, const View& view, const PictureBytes& picture);

}  // namespace glyphora
