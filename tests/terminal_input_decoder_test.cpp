/*
 * Feeds raw terminal bytes to InputDecoder and compares the key and mouse events it queues,
 * written as short texts, with tables of expected ones. Most checks go through decode(), which
 * also proves that the split of the bytes over reads does not matter. Tests of waiting, timeouts
 * and interrupted pastes drive a decoder by hand, as there the order of calls is the subject. The
 * last test replaces the tables with random bytes and checks only what must hold for every event.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/key.h"
#include "platform/terminal/input_decoder.h"

namespace glyphora {
namespace {

// One event as readable text: "key 0+72", "key 97", "paste 97" (a key that came in a paste),
// "mouse 1 @4,2".
std::string describe(const InputEvent& event) {
    // get_if gives null when the variant holds the other alternative, so what falls through this
    // branch is a mouse event.
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        const std::string kind = key->pasted ? "paste" : "key";
        if (key->key.is_extended()) return kind + " 0+" + std::to_string(key->key.last_code());
        std::string text = kind;
        // Taken as unsigned char so that code page bytes above 127 print as they are: u-umlaut is
        // "key 129", not a negative number.
        for (unsigned char c : key->key.text()) {
            text += ' ';
            text += std::to_string(c);
        }
        return text;
    }
    const auto& mouse = std::get<MouseEvent>(event);
    return "mouse " + std::to_string(mouse.buttons) + " @" + std::to_string(mouse.column) + "," +
           std::to_string(mouse.row);
}

std::vector<std::string> describe_all(const std::deque<InputEvent>& events) {
    std::vector<std::string> out;
    for (const auto& event : events) out.push_back(describe(event));
    return out;
}

// Decodes `bytes` in one feed, then once more byte by byte; both must agree.
std::vector<std::string> decode(std::string_view bytes, int erase_byte = 127) {
    // The timeout after the feed stands for the quiet after the last byte. Without it a trailing
    // ESC would stay pending: `\x1b` alone gives the Escape key only once the decoder knows that
    // nothing follows.
    InputDecoder whole(erase_byte);
    std::deque<InputEvent> at_once;
    whole.feed(bytes, at_once);
    whole.timeout(at_once);
    InputDecoder split(erase_byte);
    std::deque<InputEvent> one_by_one;
    // The view points at the loop's own `c`, so it is good for this one call; a decoder that needs
    // the byte later has to keep a copy.
    for (char c : bytes) split.feed(std::string_view(&c, 1), one_by_one);
    split.timeout(one_by_one);
    // An EXPECT, because the ASSERT macros return without a value and this function has to return
    // one.
    EXPECT_EQ(describe_all(at_once), describe_all(one_by_one)) << "split differently";
    return describe_all(at_once);
}

// This and ch() must spell events exactly as describe() does, since expected and decoded events
// are compared as text. ch(97) is "key 97".
std::string ext(int scan) {
    return "key 0+" + std::to_string(scan);
}
std::string ch(int code) {
    return "key " + std::to_string(code);
}

// One table row, also used for mouse reports. `expected` holds texts in describe()'s form, and
// `name` tells which row failed.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
};

TEST(InputDecoder, DecodesKeySequences) {
    using namespace scan_code;
    // Some literals are in two pieces because a hex escape takes every hex digit after it:
    // `\x1b1a` would be one escape, not ESC, 1, a. Modifier parameters change nothing here, so
    // `\x1b[1;5C` is a plain right arrow. Alt with a letter gives the letter's scan code, 45 for
    // X. Broken UTF-8 is dropped, but the byte that breaks it still counts: E2 96 followed by `a`
    // gives just `a`.
    const KeyCase cases[] = {
        {"up csi", "\x1b[A", {ext(kUp)}},
        {"down ss3", "\x1bOB", {ext(kDown)}},
        {"right ctrl", "\x1b[1;5C", {ext(kRight)}},
        {"left shift", "\x1b[1;2D", {ext(kLeft)}},
        {"home csi H", "\x1b[H", {ext(kHome)}},
        {"home ss3", "\x1bOH", {ext(kHome)}},
        {"home 1~", "\x1b[1~", {ext(kHome)}},
        {"home 7~", "\x1b[7~", {ext(kHome)}},
        {"end csi F", "\x1b[F", {ext(kEnd)}},
        {"end ss3", "\x1bOF", {ext(kEnd)}},
        {"end 4~", "\x1b[4~", {ext(kEnd)}},
        {"end 8~", "\x1b[8~", {ext(kEnd)}},
        {"page up", "\x1b[5~", {ext(kPageUp)}},
        {"page down ctrl", "\x1b[6;5~", {ext(kPageDown)}},
        {"insert", "\x1b[2~", {ext(kInsert)}},
        {"delete", "\x1b[3~", {ext(kDelete)}},
        {"f1 ss3", "\x1bOP", {ext(kF1)}},
        {"f2 modified", "\x1b[1;2Q", {ext(kF1 + 1)}},
        {"f3 modified, not a cursor report", "\x1b[1;5R", {ext(kF1 + 2)}},
        {"f4 tilde", "\x1b[14~", {ext(kF1 + 3)}},
        {"f1 linux", "\x1b[[A", {ext(kF1)}},
        {"f5 linux", "\x1b[[E", {ext(kF1 + 4)}},
        {"f5", "\x1b[15~", {ext(kF1 + 4)}},
        {"f6", "\x1b[17~", {ext(kF1 + 5)}},
        {"f10", "\x1b[21~", {ext(kF1 + 9)}},
        {"f11", "\x1b[23~", {ext(kF11)}},
        {"f12 shift", "\x1b[24;2~", {ext(kF12)}},
        {"enter", "\r", {ch(kEnter)}},
        {"backspace del", "\x7f", {ch(kBackspace)}},
        {"backspace ctrl-h", "\x08", {ch(kBackspace)}},
        {"ctrl-a and ctrl-z", "\x01\x1a", {ch(1), ch(26)}},
        {"ctrl-@", std::string(1, '\0'), {ext(3)}},
        {"plain text", "aZ 1", {ch('a'), ch('Z'), ch(' '), ch('1')}},
        {"lone escape", "\x1b", {ch(kEscape)}},
        {"escape escape", "\x1b\x1b", {ch(kEscape), ch(kEscape)}},
        {"escape before a key", "\x1b\x1b[A", {ch(kEscape), ext(kUp)}},
        {"alt-x", "\x1bx", {ext(45)}},
        {"alt-Q", "\x1bQ", {ext(16)}},
        {"alt-O after quiet", "\x1bO", {ext(24)}},
        {"alt-digit dropped",
         "\x1b"
         "1a",
         {ch('a')}},
        {"alt-enter dropped", "\x1b\r", {}},
        {"escape-bracket after quiet dropped", "\x1b[", {}},
        {"utf-8 u-umlaut", "\xc3\xbc", {ch(0x81)}},
        {"utf-8 full block", "\xe2\x96\x88", {ch(219)}},
        {"utf-8 smiley", "\xe2\x98\xba", {ch(1)}},
        {"utf-8 without cp437 byte",
         "\xe2\x82\xac"
         "a",
         {ch('a')}},
        {"overlong slash",
         "\xc0\xaf"
         "a",
         {ch('a')}},
        {"overlong three bytes", "\xe0\x80\xaf", {}},
        {"surrogate", "\xed\xa0\x80", {}},
        {"beyond unicode", "\xf4\x90\x80\x80", {}},
        {"stray continuation",
         "\x80\xbf"
         "b",
         {ch('b')}},
        {"truncated utf-8 then text",
         "\xe2\x96"
         "a",
         {ch('a')}},
        {"eight-bit csi byte",
         "\x9b"
         "A",
         {ch('A')}},
        {"unknown csi consumed",
         "\x1b[?1;2c"
         "k",
         {ch('k')}},
        {"focus report consumed", "\x1b[I\x1b[O", {}},
        {"unknown tilde consumed", "\x1b[99~x", {ch('x')}},
        {"intermediate consumed", "\x1b[1 qz", {ch('z')}},
        {"long parameters consumed", "\x1b[" + std::string(500, '9') + "A", {}},
        {"escape restarts a sequence", "\x1b[12\x1b[B", {ext(kDown)}},
        {"unknown ss3 consumed",
         "\x1bOz"
         "y",
         {ch('y')}},

        // Answers to the start-up questions that come late are no keys.
        {"palette answer", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\k", {ch('k')}},
        {"palette answer ended by BEL", "\x1b]4;1;rgb:aaaa/0000/0000\x07k", {ch('k')}},
        {"capability answer", "\x1bP1+r524742=382F322F33\x1b\\k", {ch('k')}},
        {"colour status answer", "\x1bP1$r0;38:2::1:2:3m\x1b\\k", {ch('k')}},
        {"mode answer", "\x1b[?2026;2$yk", {ch('k')}},
        {"string cut short by a key", "\x1bP+r52\x1b[A", {ext(kUp)}},
        {"palette answer ended by a bare ESC, then a mode answer",
         "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?2026;2$yk",
         {ch('k')}},
        {"palette answer ended by a bare ESC, then a key",
         "\x1b]4;1;rgb:cd/00/00\x1b\x1b[A",
         {ext(kUp)}},
        {"palette answer ended by a bare ESC, then quiet", "\x1b]4;1;rgb:cd/00/00\x1b", {}},
        {"palette answer cut off, then quiet", "\x1b]4;1;rgb:cd", {}},
        {"string cancelled", "\x1b]4;1;rgb\x18k", {ch('k')}},
        {"alt-P after quiet", "\x1bP", {ext(25)}},
        {"alt-shift-P and a string left open after quiet dropped", "\x1bPxyz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

TEST(InputDecoder, TheTerminalsEraseCharacterIsBackspace) {
    // With 0x17 as the erase byte, 0x17 itself becomes Backspace, while DEL in the next check
    // still gives key 8 rather than 127.
    EXPECT_EQ(decode("\x17", 0x17), std::vector<std::string>{ch(kBackspace)});
    EXPECT_EQ(decode("\x7f\x08", 0x17), (std::vector<std::string>{ch(8), ch(8)}));
    // No erase character (0) or a printable one leaves the usual bytes working.
    EXPECT_EQ(decode("\x7f", 0), std::vector<std::string>{ch(kBackspace)});
    // A printable erase byte must not be honoured, or that letter could no longer be typed.
    EXPECT_EQ(decode("e", 'e'), std::vector<std::string>{ch('e')});
}

TEST(InputDecoder, AnEscapeWaitsForTheTimeout) {
    // ESC alone may be the Escape key or the start of a sequence, and `\x1b[` may still be a key
    // pressed with Alt. In both states the decoder asks for a timeout. A digit after the bracket
    // settles it as a sequence.
    InputDecoder decoder;
    std::deque<InputEvent> out;
    decoder.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.waiting_for_timeout());
    decoder.feed("[", out);
    EXPECT_TRUE(decoder.waiting_for_timeout());
    decoder.feed("2", out);
    EXPECT_FALSE(decoder.waiting_for_timeout()) << "a started sequence waits for its end";
    // This timeout must not drop the pending `\x1b[2`: with the `4~` that follows it makes
    // `\x1b[24~`, which is F12.
    decoder.timeout(out);
    decoder.feed("4~", out);
    EXPECT_EQ(describe_all(out), std::vector<std::string>{ext(scan_code::kF12)});
    EXPECT_FALSE(decoder.waiting_for_timeout());
}

TEST(InputDecoder, DecodesMouseReportsKeepingTheHeldButtons) {
    // Held buttons add up as bits: 1 left, 2 right, 4 middle. SGR codes differ (0 left, 1 middle,
    // 2 right, plus 32 for motion), so pressing 2 and then 1 gives 2, then 6, and releasing 2
    // leaves 4. Reported cells count from 1, events from 0. X10 reports add 32 to each byte: 0x21
    // is cell 0 and 0xff is 255 - 33 = 222. The string built with length 6 holds a zero byte that
    // would otherwise end it.
    const KeyCase cases[] = {
        {"sgr press and release", "\x1b[<0;5;3M\x1b[<0;5;3m", {"mouse 1 @4,2", "mouse 0 @4,2"}},
        {"sgr drag",
         "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M",
         {"mouse 1 @0,0", "mouse 1 @1,0", "mouse 1 @2,0"}},
        {"sgr right and middle",
         "\x1b[<2;10;10M\x1b[<1;10;10M\x1b[<2;10;10m",
         {"mouse 2 @9,9", "mouse 6 @9,9", "mouse 4 @9,9"}},
        {"sgr left and right held, left released",
         "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
         {"mouse 1 @0,0", "mouse 3 @0,0", "mouse 2 @0,0"}},
        {"sgr motion without buttons clears a lost release",
         "\x1b[<0;1;1M\x1b[<35;7;8M",
         {"mouse 1 @0,0", "mouse 0 @6,7"}},
        {"sgr urxvt hover: left-button motion without a press moves only",
         "\x1b[<32;5;3M\x1b[<32;6;3M\x1b[<0;6;3M\x1b[<32;7;3M\x1b[<0;7;3m\x1b[<32;8;3M",
         {"mouse 0 @4,2", "mouse 0 @5,2", "mouse 1 @5,2", "mouse 1 @6,2", "mouse 0 @6,2",
          "mouse 0 @7,2"}},
        {"sgr modifiers ignored", "\x1b[<16;3;4M\x1b[<28;3;4m", {"mouse 1 @2,3", "mouse 0 @2,3"}},
        {"sgr wheel ignored", "\x1b[<64;3;4M\x1b[<65;3;4M", {}},
        {"sgr huge coordinates clamped",
         "\x1b[<0;99999999999999999999;70000M",
         {"mouse 1 @9999,9999"}},
        {"sgr zero coordinates", "\x1b[<0;0;0M", {"mouse 1 @0,0"}},
        {"sgr malformed consumed", "\x1b[<0;5M\x1b[<;;M\x1b[<0;1;2;3Mq", {ch('q')}},
        {"x10 press, drag and release",
         "\x1b[M\x20\x21\x21\x1b[M\x40\x22\x21\x1b[M\x23\x22\x21",
         {"mouse 1 @0,0", "mouse 1 @1,0", "mouse 0 @1,0"}},
        {"x10 urxvt hover, a click, hover",
         "\x1b[M\x40\x25\x23\x1b[M\x20\x25\x23\x1b[M\x23\x25\x23\x1b[M\x40\x26\x23",
         {"mouse 0 @4,2", "mouse 1 @4,2", "mouse 0 @4,2", "mouse 0 @5,2"}},
        {"x10 right far out", "\x1b[M\x22\xff\xff", {"mouse 2 @222,222"}},
        {"x10 coordinates below the offset",
         std::string("\x1b[M\x20\x00\x10", 6),
         {"mouse 1 @0,0"}},
        {"x10 wheel ignored", "\x1b[M\x60\x21\x21", {}},
    };
    // The byte-by-byte pass matters here too: the three raw bytes of an X10 report then arrive in
    // separate feeds, and 0x40 or 0x60 must not be taken for text.
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

TEST(InputDecoder, KeysBetweenThePasteMarkersArePastedAndReportsInThemAreText) {
    const std::string start = "\x1b[200~";
    const std::string end = "\x1b[201~";
    const std::string paste_up = "paste 0+" + std::to_string(scan_code::kUp);
    // The markers give no events of their own; they only switch how the keys between them are
    // labelled. Since decode() also feeds single bytes, a marker is recognised when it comes in
    // pieces. The rows with an extra start or a lone end show that markers do not nest or count.
    const KeyCase cases[] = {
        {"typed, pasted, typed",
         "a" + start + "bc" + end + "d",
         {ch('a'), "paste 98", "paste 99", ch('d')}},
        {"sequences and utf-8 in a paste",
         start + "\x1b[A\xe2\x96\x88\r" + end,
         {paste_up, "paste 219", "paste 13"}},
        {"an empty paste", start + end + "x", {ch('x')}},
        // A press in a paste is not a press: a motion after it paints nothing.
        {"mouse reports in a paste",
         start + "\x1b[<0;5;3M\x1b[M\x20\x21\x21" + end + "\x1b[<32;6;3M",
         {"mouse 0 @5,2"}},
        {"a second start changes nothing",
         start + "a" + start + "b" + end + "c",
         {"paste 97", "paste 98", ch('c')}},
        {"an end without a start", end + "a", {ch('a')}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;

    // A paste whose end was discarded unread (a sequence begun with it), or never came, ends
    // there.
    const struct {
        const char* name;
        std::string unread;
        // Lambdas without captures convert to this plain function pointer, so each row can name
        // the call that ends its paste.
        void (*forget)(InputDecoder&);
    } endings[] = {{"discarded", "\x1b[2", [](InputDecoder& d) { d.discard(); }},
                   {"ended", "", [](InputDecoder& d) { d.end_paste(); }}};
    for (const auto& ending : endings) {
        InputDecoder decoder;
        std::deque<InputEvent> out;
        // In the "discarded" row this leaves `\x1b[2` unfinished, which could be the beginning of
        // the end marker `\x1b[201~`.
        decoder.feed(start + "a" + ending.unread, out);
        EXPECT_TRUE(decoder.in_paste());
        ending.forget(decoder);
        EXPECT_FALSE(decoder.in_paste()) << ending.name;
        // The `b` must come out as a typed key: not swallowed by the unfinished sequence, and not
        // labelled as pasted.
        decoder.feed("b", out);
        EXPECT_EQ(describe_all(out), (std::vector<std::string>{"paste 97", ch('b')}))
            << ending.name;
    }
}

// Whatever the bytes, every event is a proper key or a mouse report in range, and decoding
// does not depend on how the bytes were split over reads.
TEST(InputDecoder, RandomBytesGiveOnlyProperEvents) {
    // A fixed seed gives the same bytes on every run, so the round named in a failure can be
    // reproduced.
    std::mt19937 random(20240601);
    // The pieces sequences are made of, plus UTF-8 lead bytes and other high bytes. Evenly random
    // bytes would seldom form a sequence, so about half are drawn from here and the rest from all
    // 256 values.
    const std::string alphabet = std::string("\x1b[O<;M~m0123456789ABCDHPR \x7f\x80\xc3\xe2\xff");
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(1, 300)(random);
        for (int i = 0; i < length; ++i) {
            if (random() % 2) {
                bytes.push_back(alphabet[random() % alphabet.size()]);
            } else {
                bytes.push_back(static_cast<char>(random() % 256));
            }
        }
        InputDecoder whole;
        std::deque<InputEvent> at_once;
        whole.feed(bytes, at_once);
        // Neither decoder gets a timeout before the comparison, so both may stop inside the same
        // unfinished sequence; what is compared are the events given so far.
        InputDecoder pieces;
        std::deque<InputEvent> in_pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            // Pieces are 1 to 7 bytes long, so cuts fall inside sequences; substr shortens the
            // last one at the end of the string.
            const std::size_t size = 1 + random() % 7;
            pieces.feed(std::string_view(bytes).substr(at, size), in_pieces);
            at += size;
        }
        ASSERT_EQ(describe_all(at_once), describe_all(in_pieces)) << "round " << round;
        for (const auto& event : at_once) {
            if (const auto* key = std::get_if<KeyEvent>(&event)) {
                ASSERT_FALSE(key->key.empty());
                ASSERT_TRUE(key->key.is_single() || key->key.is_extended()) << key->key;
            } else {
                const auto& mouse = std::get<MouseEvent>(event);
                ASSERT_GE(mouse.column, 0);
                ASSERT_LE(mouse.column, MouseReports::kMaxCell);
                ASSERT_GE(mouse.row, 0);
                ASSERT_LE(mouse.row, MouseReports::kMaxCell);
                // Only the bits 1, 2 and 4 may be set, however oddly presses, releases and motions
                // were mixed.
                ASSERT_EQ(mouse.buttons & ~7, 0);
            }
        }
        // After the quiet timeout the decoder is in step again.
        std::deque<InputEvent> after;
        // Needed before the next key: a pending `\x1b[M` would take the three bytes of `\x1b[A` as
        // its button and coordinates. Events the timeout itself releases are cleared, as they
        // belong to the random bytes.
        whole.timeout(after);
        after.clear();
        whole.feed("\x1b[A", after);
        ASSERT_FALSE(after.empty());
        // Only the last event is checked, so the arrow has to be decoded but need not be alone.
        EXPECT_EQ(describe(after.back()), ext(scan_code::kUp)) << "round " << round;
    }
}

}  // namespace
}  // namespace glyphora
