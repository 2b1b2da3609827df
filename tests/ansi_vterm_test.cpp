// The ANSI export shown by a real terminal emulator gives back the saved lines.
#include <gtest/gtest.h>

#include "codecs/ansi_export.h"
#include "export_pictures.h"
#include "support/colour_oracle.h"
#include "support/emulated_terminal.h"

namespace glyphora {
namespace {

#ifdef GLYPHORA_HAVE_VTERM

int ansi_index(int colour) {
    return testing::kAnsiIndex[colour];
}

TEST(AnsiExportInTerminal, ReproducesCharactersAndColours) {
    // Printable characters; attributes in runs of three, so some cells carry no sequence and
    // the first cell of a range may share the attribute of the cell before it.
    DisplayMemory memory;
    testing::fill_picture(memory, [](int k) {
        return testing::CellValue{33 + k % 94, (k / 3 * 5) % 256};
    });
    const SaveRange ranges[] = {{1, 1}, {1, 25}, {3, 30}};
    for (const SaveRange range : ranges) {
        const int rows = range.line_count();
        testing::EmulatedTerminal terminal(rows, kColumns,
                                           testing::EmulatedTerminal::Encoding::kEightBit);
        terminal.write(ansi_file_bytes(store_lines(memory, range)));
        for (int row = 0; row < rows; ++row) {
            for (int x = 0; x < kColumns; ++x) {
                const int line = display_line_of(range.first + row);
                const int attribute = memory.read_attr(x, line);
                const VTermScreenCell cell = terminal.cell(row, x);
                const std::string where = std::to_string(range.first) + "-" +
                                          std::to_string(range.last) + " row " +
                                          std::to_string(row) + " x " + std::to_string(x);
                ASSERT_EQ(cell.chars[0], static_cast<uint32_t>(memory.read_char(x, line))) << where;
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << where;
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg)) << where;
                EXPECT_EQ(cell.fg.indexed.idx, ansi_index(attribute & 7)) << where;
                EXPECT_EQ(cell.bg.indexed.idx, ansi_index((attribute >> 4) & 7)) << where;
                EXPECT_EQ(cell.attrs.bold, (attribute & 8) != 0) << where;
                EXPECT_EQ(cell.attrs.blink, (attribute & 0x80) != 0) << where;
            }
        }
    }
}

#else

TEST(AnsiExportInTerminal, ReproducesCharactersAndColours) {
    GTEST_SKIP() << "libvterm (pkg-config vterm) was not found when building";
}

#endif

}  // namespace
}  // namespace glyphora
