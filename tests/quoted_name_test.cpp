/*
 * Runs quoted_name over a table of names and compares the text it returns. Printable UTF-8 has to
 * come back unchanged, while control characters, backslashes, malformed UTF-8 and characters that
 * reorder or break a line become visible escapes. Each row's first string only labels a failure.
 */
#include "core/quoted_name.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(QuotedName, EscapesWhatActsOnATerminalAndKeepsPrintableUtf8) {
    using namespace std::string_view_literals;
    // Expected texts with escapes are raw strings, so their backslashes are literal characters.
    // The row starting with a zero byte needs the sv suffix, because a view made from a plain
    // literal would end at that zero and be empty.
    const struct {
        const char* what;
        std::string_view name;
        std::string_view shown;
    } cases[] = {
        {"plain", "art/FILE_01.ans", "art/FILE_01.ans"},
        {"printable UTF-8", "Grüße ░▒▓ 日本 😀", "Grüße ░▒▓ 日本 😀"},
        {"no-break space, the first after C1", "\u00a0", "\u00a0"},
        {"around the surrogates", "\ud7ff\ue000", "\ud7ff\ue000"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"named C0 escapes", "\a\b\t\n\v\f\r\x1b", R"(\a\b\t\n\v\f\r\e)"},
        {"other C0", "\x00\x01\x1f"sv, R"(\x00\x01\x1f)"},
        {"DEL", "a\x7f", R"(a\x7f)"},
        {"a backslash", R"(a\x41\)", R"(a\\x41\\)"},
        {"raw C1 byte", "\x9b", R"(\x9b)"},
        {"C1 as UTF-8 (U+009B, U+0085)", "\xc2\x9b\xc2\x85", R"(\xc2\x9b\xc2\x85)"},
        {"cut off at the end", "a\xe2\x96", R"(a\xe2\x96)"},
        {"cut off before ASCII", "\xe2\x96!", R"(\xe2\x96!)"},
        {"a lone continuation byte", "\x80", R"(\x80)"},
        {"overlong slash, two and three bytes", "\xc0\xaf\xe0\x80\xaf", R"(\xc0\xaf\xe0\x80\xaf)"},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", R"(\xf0\x8f\xbf\xbf)"},
        {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", R"(\xed\xa0\x80\xed\xbf\xbf)"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"bytes never in UTF-8", "\xf8\xfe\xff", R"(\xf8\xfe\xff)"},
        {"bidirectional override", "abc\u202eSNA.exe", R"(abc\xe2\x80\xaeSNA.exe)"},
        {"line separator", "\u2028", R"(\xe2\x80\xa8)"},
        {"isolate", "\u2066", R"(\xe2\x81\xa6)"},
        {"OSC 52, a title and a clear", "\x1b]52;c;UFdORUQ=\a\x1b]0;PWNED\a\x1b[2J.ans",
         R"(\e]52;c;UFdORUQ=\a\e]0;PWNED\a\e[2J.ans)"},
    };
    // Bytes of a broken sequence are escaped one by one and reading goes on after them: E2 96
    // before "!" gives two escapes, then the "!" itself.
    for (const auto& c : cases) EXPECT_EQ(quoted_name(c.name), c.shown) << c.what;
}

}  // namespace
}  // namespace glyphora
