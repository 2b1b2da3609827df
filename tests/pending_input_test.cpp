/*
 * Checks the queue that holds input until the program takes it, and above all which mouse events
 * it may merge once a backlog has built up. Most of the checks push a list of events, drain the
 * queue in order and compare what is left. Only motions without a button may be merged, since
 * losing a drag cell, a press, a release or a key would change what the user did.
 */
#include "platform/terminal/pending_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphora {
namespace {

constexpr int kLeft = mouse_button::kLeft;
constexpr std::size_t kFree = PendingInput::kCoalesceFrom;  // events pushed before coalescing

// Empties the queue, oldest event first.
std::vector<InputEvent> drain(PendingInput& pending) {
    std::vector<InputEvent> events;
    while (!pending.empty()) events.push_back(pending.pop());
    return events;
}

// std::get throws if the event is a key, so an event of the wrong kind fails the test rather than
// being misread.
MouseEvent mouse_at(const InputEvent& event) {
    return std::get<MouseEvent>(event);
}

// Fills the first kFree places with keys, as a busy program's backlog.
void fill(PendingInput& pending) {
    // Keys suit the backlog because they are not merged, and a key in last place leaves the first
    // motion of a case nothing to merge with.
    for (std::size_t i = 0; i < kFree; ++i) pending.push(KeyEvent{"x"});
}

TEST(PendingInput, AShortBacklogKeepsEveryMotion) {
    PendingInput pending;
    for (int column = 0; column < 10; ++column) pending.push(MouseEvent{kLeft, column, 3});
    const auto events = drain(pending);
    ASSERT_EQ(events.size(), 10u);
    for (int column = 0; column < 10; ++column) EXPECT_EQ(mouse_at(events[column]).column, column);
}

// A release has no button either, yet it must not be overwritten by the hover behind it. After
// press, release, hover to 6 and hover to 7, the release at 5 stays and only the two hovers become
// one, at 7.
TEST(PendingInput, ALongBacklogMergesHoverButKeepsDragsPressesReleasesAndKeys) {
    struct Case {
        const char* what;
        std::vector<InputEvent> pushed;  // after the backlog
        std::vector<InputEvent> kept;
    };
    const std::vector<Case> cases = {
        {"motions of no button end where the last one went",
         {MouseEvent{0, 2, 2}, MouseEvent{0, 3, 3}, MouseEvent{0, 4, 4}},
         {MouseEvent{0, 4, 4}}},
        {"a press, a drag and a release: every cell of the drag stays",
         {MouseEvent{kLeft, 5, 5}, MouseEvent{kLeft, 6, 5}, MouseEvent{kLeft, 7, 5},
          MouseEvent{kLeft, 8, 5}, MouseEvent{0, 8, 5}},
         {MouseEvent{kLeft, 5, 5}, MouseEvent{kLeft, 6, 5}, MouseEvent{kLeft, 7, 5},
          MouseEvent{kLeft, 8, 5}, MouseEvent{0, 8, 5}}},
        {"hover after a release merges, the release stays",
         {MouseEvent{kLeft, 5, 5}, MouseEvent{0, 5, 5}, MouseEvent{0, 6, 5}, MouseEvent{0, 7, 5}},
         {MouseEvent{kLeft, 5, 5}, MouseEvent{0, 5, 5}, MouseEvent{0, 7, 5}}},
        {"quick clicks are never merged",
         {MouseEvent{kLeft, 5, 5}, MouseEvent{0, 5, 5}, MouseEvent{kLeft, 5, 5},
          MouseEvent{0, 5, 5}},
         {MouseEvent{kLeft, 5, 5}, MouseEvent{0, 5, 5}, MouseEvent{kLeft, 5, 5},
          MouseEvent{0, 5, 5}}},
        {"a key between motions keeps them apart",
         {MouseEvent{0, 2, 2}, KeyEvent{"a"}, MouseEvent{0, 3, 3}, MouseEvent{0, 4, 4}},
         {MouseEvent{0, 2, 2}, KeyEvent{"a"}, MouseEvent{0, 4, 4}}},
    };
    for (const Case& test : cases) {
        PendingInput pending;
        fill(pending);
        for (const InputEvent& event : test.pushed) pending.push(event);
        auto events = drain(pending);
        // Drops the backlog, which is exactly kFree events long because none of its keys was
        // merged.
        events.erase(events.begin(), events.begin() + kFree);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(events.size(), test.kept.size()) << test.what;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (const auto* key = std::get_if<KeyEvent>(&test.kept[i])) {
                ASSERT_TRUE(std::holds_alternative<KeyEvent>(events[i])) << test.what;
                EXPECT_EQ(std::get<KeyEvent>(events[i]).key, key->key) << test.what;
                continue;
            }
            const MouseEvent want = mouse_at(test.kept[i]);
            const MouseEvent got = mouse_at(events[i]);
            EXPECT_EQ(got.buttons, want.buttons) << test.what << " #" << i;
            EXPECT_EQ(got.column, want.column) << test.what << " #" << i;
            EXPECT_EQ(got.row, want.row) << test.what << " #" << i;
        }
    }
}

TEST(PendingInput, AFloodOfHoverStaysBoundedAndALongDragKeepsEveryCell) {
    PendingInput hover;
    for (int i = 0; i < 100000; ++i) hover.push(MouseEvent{0, i % 80, 3});
    // The first kFree motions stay separate and the rest collapse into a single one behind them,
    // whose position is the latest: 99999 % 80 = 79.
    EXPECT_LE(hover.size(), kFree + 1);
    EXPECT_EQ(mouse_at(drain(hover).back()).column, 99999 % 80);

    PendingInput drag;
    // Moves on one cell per event and wraps to the next row after column 79; event 999 is at
    // column 39, row 15.
    for (int i = 0; i < 1000; ++i) drag.push(MouseEvent{kLeft, i % 80, 3 + i / 80});
    const auto events = drain(drag);
    ASSERT_EQ(events.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(mouse_at(events[i]).column, i % 80);
}

}  // namespace
}  // namespace glyphora
