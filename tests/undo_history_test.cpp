/*
 * Tests the undo history as a store of differences between whole pictures. The caller hands over
 * the picture after an action, and record() makes a step from what changed since the last known
 * one; undo() and redo() then rewrite a picture in place and return whether there was a step to
 * apply. The history must have a starting picture before the first step, from reset() or from a
 * first record(). The last test covers how that picture is gathered from display memory and put
 * back.
 */
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include "editor/edit_window.h"

namespace glyphora {
namespace {

// Makes a picture that is zero except at the given byte offsets, which must lie within 0 to 23999.
PictureBytes picture_with(std::initializer_list<std::pair<int, int>> bytes) {
    PictureBytes picture{};
    for (const auto& [at, value] : bytes) picture[static_cast<std::size_t>(at)] = value;
    return picture;
}

TEST(UndoHistory, StepsGoBackAndForwardAndANewActionDropsTheRedoSteps) {
    UndoHistory history;
    const PictureBytes p0 = picture_with({});
    // Offsets 0 and 23999 are the first and last bytes, so a comparison that stops short at either
    // end would show up.
    const PictureBytes p1 = picture_with({{0, 1}, {23999, 2}});
    const PictureBytes p2 = picture_with({{0, 3}, {23999, 2}, {500, 4}});
    history.reset(p0);
    EXPECT_FALSE(history.record(p0)) << "nothing changed, no step";
    EXPECT_TRUE(history.record(p1));
    EXPECT_TRUE(history.record(p2));

    // The picture passed to undo() must be the one the history stands at, here the last one
    // recorded.
    PictureBytes picture = p2;
    ASSERT_TRUE(history.undo(picture));
    EXPECT_EQ(picture, p1);
    ASSERT_TRUE(history.undo(picture));
    EXPECT_EQ(picture, p0);
    EXPECT_FALSE(history.undo(picture)) << "nothing left to undo";
    EXPECT_EQ(picture, p0);
    ASSERT_TRUE(history.redo(picture));
    EXPECT_EQ(picture, p1);

    const PictureBytes p3 = picture_with({{7, 7}});
    // The history stands at p1 after the redo, so this step leads from p1 to p3 and p2 can no
    // longer be reached.
    EXPECT_TRUE(history.record(p3));
    picture = p3;
    EXPECT_FALSE(history.redo(picture)) << "the new action dropped the redo step";
    ASSERT_TRUE(history.undo(picture));
    EXPECT_EQ(picture, p1);
}

TEST(UndoHistory, AnEmptyHistoryUndoesNothing) {
    UndoHistory history;
    PictureBytes picture = picture_with({{3, 3}});
    EXPECT_FALSE(history.undo(picture));
    EXPECT_FALSE(history.redo(picture));
    EXPECT_FALSE(history.record(picture)) << "the first picture is the start, not a step";
    EXPECT_EQ(picture, picture_with({{3, 3}}));
}

TEST(UndoHistory, TheBudgetDropsTheOldestSteps) {
    UndoHistory history(4096);
    PictureBytes picture{};
    history.reset(picture);
    for (int n = 1; n <= 200; ++n) {
        // Step n changes ten bytes of its own from offset n * 20: 20 to 29 for the first, 4000 to
        // 4009 for the last. One byte thus tells whether a given step was undone.
        for (int cell = 0; cell < 10; ++cell) picture[static_cast<std::size_t>(n * 20 + cell)] = 1;
        history.record(picture);
    }
    EXPECT_LE(history.bytes_used(), 4096u);
    EXPECT_LT(history.steps(), 200u);
    int undone = 0;
    while (history.undo(picture)) ++undone;
    // The count is read after the undos, so steps that were undone but can be redone still belong
    // to it.
    EXPECT_EQ(static_cast<std::size_t>(undone), history.steps());
    EXPECT_EQ(picture[20], 1) << "the oldest steps are gone and cannot be undone";
    EXPECT_EQ(picture[200 * 20], 0) << "the newest are undone";
}

TEST(UndoHistory, SmallStrokesCostLittle) {
    UndoHistory history;
    PictureBytes picture{};
    history.reset(picture);
    for (int stroke = 0; stroke < 10'000; ++stroke) {
        // XOR makes a change certain even when the strokes come round to the same bytes after 600
        // of them; writing a fixed value would record no step then.
        for (int cell = 0; cell < 20; ++cell)
            picture[static_cast<std::size_t>((stroke * 40 + cell * 2) % 24000)] ^= 0x55;
        history.record(picture);
    }
    EXPECT_EQ(history.steps(), 10'000u);
    // 4 MiB over 10,000 steps leaves about 419 bytes for one, far less than a copy of the 24,000
    // byte picture.
    EXPECT_LT(history.bytes_used(), 4u << 20);
}

TEST(UndoHistory, ThePictureLaysTheEditWindowOverTheLinesInView) {
    DisplayMemory memory;
    memory.fill_cells(kPictureStoreOffset, 'p', 1);
    memory.put_cell(5, kEditWindowFirstLine, 'w', 2);  // painted, not yet stored
    const View view{60};
    const PictureBytes picture = current_picture(memory, view);
    const int at = store_offset_of(picture_line_of(60)) + 10;
    EXPECT_EQ(picture[at], 'w');
    EXPECT_EQ(picture[at + 1], 2);
    EXPECT_EQ(picture[at - kLineBytes], 'p');
    EXPECT_EQ(memory.read_char(5, 60), 'p') << "the store itself is left as it was";

    PictureBytes other{};
    other[0] = 'z';
    // Both places must change: if the window kept its old cells, they would cover the new picture
    // the next time it is gathered.
    put_picture(memory, View{50}, other);
    EXPECT_EQ(memory.read_char(0, 50), 'z');
    EXPECT_EQ(memory.read_char(0, kEditWindowFirstLine), 'z') << "the window shows the view";
}

}  // namespace
}  // namespace glyphora
