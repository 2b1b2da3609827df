// Colours picked in the panel and painted into the picture, as the terminal shows them.
#include <gtest/gtest.h>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// The program finds its title image beside itself.
class PanelPicks : public ::testing::Test {
  protected:
    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(PanelPicks, PickedColoursPaintThePicture) {
    const struct {
        const char* name;
        bool truecolor;
    } terminals[] = {{"24-bit colour", true}, {"16 colours", false}};
    constexpr int kForeground = 12;  // light red, the swatch at columns 25-26
    constexpr int kBackground = 1;   // blue, the swatch at columns 3-4
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(terminal.name);
        TerminalSession session(glyphora_options(directory.path(), terminal.truecolor));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        session.click(2, 25, terminal_button::kLeft);
        session.click(3, 3, terminal_button::kRight);
        session.click(12, 11, terminal_button::kLeft);
        session.move_mouse(20, 60);  // the pointer off the painted cell

        const auto shows_colours = [&](int row, int column, int foreground, int background) {
            if (terminal.truecolor) {
                return session.foreground(row, column).rgb == kCgaPalette[foreground] &&
                       session.background(row, column).rgb == kCgaPalette[background];
            }
            return session.foreground(row, column).index == ansi_index(foreground) &&
                   session.background(row, column).index == ansi_index(background);
        };
        EXPECT_TRUE(session.wait_until([&] {
            return session.glyph(12, 11) == U'█' && shows_colours(12, 11, kForeground, kBackground);
        })) << session.screen_dump();
        // The panel's shade swatches show the new colours too.
        EXPECT_EQ(session.glyph(6, 46), U'░');
        EXPECT_TRUE(shows_colours(6, 46, kForeground, kBackground)) << session.screen_dump();
        EXPECT_EQ(session.glyph(12, 12), U' ') << "only the clicked cell is painted";
    }
}

}  // namespace
}  // namespace glyphora::e2e
