/*
 * Checks how TerminalReplies sorts a terminal's input into answers about its abilities and bytes
 * that belong to someone else. A case feeds raw bytes; answers show up in abilities(), complete()
 * and palette(), and the rest is appended to a string the caller passes. What is still held when
 * the input stops comes out of take_unfinished(), so the tests call it after the last feed. Two of
 * the table tests go through read_replies, which also proves that the way input is cut into pieces
 * does not matter.
 */
#include "platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphora {
namespace {

// The result of one pass; `other` holds the bytes handed on during feeding, followed by those
// still held at the end.
struct Read {
    TerminalAbilities abilities;
    bool complete = false;
    std::string other;
};

// Feeds `bytes` whole, and again byte by byte; both must agree.
Read read_replies(std::string_view bytes) {
    Read whole;
    TerminalReplies at_once;
    at_once.feed(bytes, whole.other);
    // Taken before abilities() and complete() are read, so anything the end of input settles is
    // already counted in them.
    whole.other += at_once.take_unfinished();
    whole.abilities = at_once.abilities();
    whole.complete = at_once.complete();

    Read split;
    TerminalReplies one_by_one;
    // Single bytes cut the sequences at each possible place, so the parser must carry its state
    // from call to call. The view points at the loop variable and is good only during the call.
    for (char c : bytes) one_by_one.feed(std::string_view(&c, 1), split.other);
    split.other += one_by_one.take_unfinished();
    EXPECT_EQ(one_by_one.abilities(), whole.abilities);
    EXPECT_EQ(one_by_one.complete(), whole.complete);
    EXPECT_EQ(split.other, whole.other);
    return whole;
}

TEST(TerminalReplies, ReadsWhatEachTerminalAnswers) {
    // A primary device attributes reply. It serves as the fence: the cases that expect `complete`
    // all end with such a reply, whatever its numbers are.
    constexpr std::string_view kDa1 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
    // For mode 2026 the states 1 (set) and 2 (reset) both count as support, while 0 does not. The
    // names in the capability answers are in hex: 5463 is Tc and 524742 is RGB.
    const struct {
        const char* name;
        std::string bytes;
        TerminalAbilities abilities;  // synchronized output, direct colour, palette
        bool complete;
    } cases[] = {
        {"only the fence", std::string(kDa1), {}, true},
        {"xterm: palette, direct colour by trying, no mode 2026",
         "\x1b[?2026;0$y\x1bP0+r\x1b\\\x1bP0+r\x1b\\\x1bP1$r0;38:2::1:2:3m\x1b\\"
         "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\" +
             std::string(kDa1),
         {false, true, true},
         true},
        {"named direct colour (Tc), synchronized output set",
         "\x1b[?2026;1$y\x1bP1+r5463\x1b\\\x1b[?62c",
         {true, true, false},
         true},
        {"named RGB with a value, mode 2026 reset",
         "\x1b[?2026;2$y\x1bP1+r524742=38\x1b\\\x1b[?1;2c",
         {true, true, false},
         true},
        {"the colour given back in another colour: not direct",
         "\x1bP1$r38;5;4m\x1b\\\x1b[?1;2c",
         {},
         true},
        {"palette answer ended by BEL",
         "\x1b]4;1;rgb:aa/00/00\x07\x1b[?6c",
         {false, false, true},
         true},
        {"palette answer for another colour: not ours", "\x1b]4;3;rgb:aa/00/00\x07", {}, false},
        {"no fence yet", "\x1b[?2026;2$y", {true, false, false}, false},
        {"nothing at all", "", {}, false},
        {"mode 2026 permanently unknown", "\x1b[?2026;0$y\x1b[?1c", {}, true},
        {"string cancelled", "\x1b]4;1;rgb\x18\x1b[?1c", {}, true},
        {"rxvt-unicode: a palette answer ended by a bare ESC before the fence",
         "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?1;2c",
         {false, false, true},
         true},
        {"a bare ESC that ends the input ends the answer",
         "\x1b]4;1;rgb:cd/00/00\x1b",
         {false, false, true},
         false},
        {"an answer cut short by the fence is none", "\x1b]4;1;rgb:cd\x1b[?1c", {}, true},
    };
    for (const auto& c : cases) {
        const Read read = read_replies(c.bytes);
        EXPECT_EQ(read.abilities, c.abilities) << c.name;
        EXPECT_EQ(read.complete, c.complete) << c.name;
        // Answers are swallowed even when they bring no ability, such as one for another colour or
        // one that was cancelled.
        EXPECT_EQ(read.other, "") << c.name;
    }
}

TEST(TerminalReplies, HandsOnEverythingThatIsNoAnswer) {
    // A string cut short by another sequence is dropped and only the key after it survives, but a
    // string still open when the input ends is given back whole.
    const struct {
        const char* name;
        std::string bytes;
        std::string other;
    } cases[] = {
        {"keys typed before the answers", "ab\x1b[A\x1b[?1c", "ab\x1b[A"},
        {"a mouse report among them", "\x1b[?2026;2$y\x1b[<0;3;4M\x1b[?1cq", "\x1b[<0;3;4Mq"},
        {"alt keys and lone escapes", "\x1bx\x1b\x1b[B", "\x1bx\x1b\x1b[B"},
        {"a key cut into a sequence", "\x1b[12\x01", "\x1b[12\x01"},
        {"a sequence left open", "\x1b[1;5", "\x1b[1;5"},
        {"a string left open stays one", "\x1b]4;1;rgb:", "\x1b]4;1;rgb:"},
        {"a string cut short by a key", "\x1bP1+r5\x1b[A", "\x1b[A"},
        {"a key after a bare-ESC answer", "\x1b]4;1;rgb:cd/00/00\x1b\x1b[A", "\x1b[A"},
        {"an absurdly long sequence", "\x1b[" + std::string(1000, '1') + "~z",
         "\x1b[" + std::string(1000, '1') + "~z"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_replies(c.bytes).other, c.other) << c.name;
}

TEST(TerminalReplies, ReadsTheColoursOfThePaletteInEveryNotationAndEnding) {
    using Colour = std::optional<Rgb>;
    // Channels are scaled to eight bits: the single digit 8 of 15 becomes 0x88, and 5555 of ffff
    // becomes 0x55. The case for colour 16 looks at entry 1, which must stay empty.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t number;
        Colour colour;
    } cases[] = {
        {"four digits a channel, ST (xterm)", "\x1b]4;9;rgb:5555/ffff/5555\x1b\\", 9,
         Rgb{0x55, 0xFF, 0x55}},
        {"two digits, BEL", "\x1b]4;15;rgb:ff/ff/ff\x07", 15, Rgb{0xFF, 0xFF, 0xFF}},
        {"one digit, rounded", "\x1b]4;0;rgb:8/0/f\x07", 0, Rgb{0x88, 0x00, 0xFF}},
        {"three digits", "\x1b]4;6;rgb:aaa/555/000\x07", 6, Rgb{0xAA, 0x55, 0x00}},
        {"a bare ESC before the next answer (rxvt-unicode)",
         "\x1b]4;4;rgb:0000/0000/aaaa\x1b\x1b]4;5;?\x07", 4, Rgb{0x00, 0x00, 0xAA}},
        {"a bare ESC at the end", "\x1b]4;3;rgb:00/aa/aa\x1b", 3, Rgb{0x00, 0xAA, 0xAA}},
        {"cut short by a new sequence", "\x1b]4;2;rgb:00/aa/00\x1b[?1c", 2, std::nullopt},
        {"five digits", "\x1b]4;1;rgb:aaaaa/0/0\x07", 1, std::nullopt},
        {"a channel missing", "\x1b]4;1;rgb:aa/00\x07", 1, std::nullopt},
        {"not hex", "\x1b]4;1;rgb:ag/00/00\x07", 1, std::nullopt},
        {"a name rather than a value", "\x1b]4;1;red\x07", 1, std::nullopt},
        {"a colour past 15 is not kept", "\x1b]4;16;rgb:aa/00/00\x07", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no colour is left over from the one before.
        TerminalReplies replies;
        std::string other;
        replies.feed(c.bytes, other);
        other += replies.take_unfinished();
        EXPECT_EQ(replies.palette()[c.number], c.colour) << c.name;
        EXPECT_EQ(other, "") << c.name;
    }
}

TEST(TerminalReplies, AFloodOfGarbageKeepsNoMoreThanOneReply) {
    TerminalReplies replies;
    std::string other;
    // Opens a string that never gets its end, so the million x bytes that follow are its content
    // and not typed keys; none may reach `other`.
    replies.feed("\x1bP", other);
    for (int i = 0; i < 10000; ++i) replies.feed(std::string(100, 'x'), other);
    EXPECT_LE(replies.take_unfinished().size(), 300u);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(replies.abilities(), TerminalAbilities{});
}

}  // namespace
}  // namespace glyphora
