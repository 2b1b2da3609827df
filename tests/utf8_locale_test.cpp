/*
 * Checks how the locale variables decide whether the terminal counts as UTF-8, and the wording of
 * the messages shown when it does not.
 */
#include "cli/utf8_locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyphora {
namespace {

TEST(Utf8Locale, TheFirstSetVariableTellsTheCodeset) {
    // The first variable that is neither null nor empty decides alone, and the later ones are not
    // asked. Case, a missing hyphen and a part after @ make no difference to the codeset:
    // de_DE.Utf-8@euro passes, while a name with no codeset, such as C, does not. The result is
    // the deciding variable with its value, ready for the message.
    const struct {
        LocaleVariables variables;  // LC_ALL, LC_CTYPE, LANG
        std::optional<std::string> not_utf8;
    } cases[] = {
        {{nullptr, nullptr, nullptr}, std::nullopt},  // none set: UTF-8 assumed
        {{"", "", ""}, std::nullopt},
        {{nullptr, nullptr, "en_US.UTF-8"}, std::nullopt},
        {{nullptr, nullptr, "C.utf8"}, std::nullopt},
        {{nullptr, nullptr, "de_DE.Utf-8@euro"}, std::nullopt},
        {{nullptr, nullptr, "C"}, "LANG=C"},
        {{nullptr, nullptr, "POSIX"}, "LANG=POSIX"},
        {{nullptr, nullptr, "de_DE.ISO-8859-15"}, "LANG=de_DE.ISO-8859-15"},
        {{nullptr, nullptr, "en_US.UTF-16"}, "LANG=en_US.UTF-16"},
        {{"C", nullptr, "en_US.UTF-8"}, "LC_ALL=C"},  // LC_ALL wins
        {{"", "C", "en_US.UTF-8"}, "LC_CTYPE=C"},     // an empty one is unset
        {{"", "en_GB.UTF-8", "C"}, std::nullopt},     // LC_CTYPE before LANG
        {{"C.UTF-8", "POSIX", "C"}, std::nullopt},
        {{"C\x1b[2J", nullptr, nullptr}, "LC_ALL=C\\e[2J"},  // printed harmless
    };
    for (const auto& c : cases) {
        const auto& v = c.variables;
        // A null pointer must not be streamed as text, so an unset variable is printed as a dash.
        EXPECT_EQ(non_utf8_locale(v), c.not_utf8)
            << (v.lc_all ? v.lc_all : "-") << " " << (v.lc_ctype ? v.lc_ctype : "-") << " "
            << (v.lang ? v.lang : "-");
    }
}

TEST(Utf8Locale, TheMessagesNameTheVariableThatAsksForUtf8) {
    EXPECT_EQ(editor_needs_utf8_line("LC_ALL=C"),
              "glyphora: the editor needs a UTF-8 terminal, and LC_ALL=C is not UTF-8; start it "
              "in one, for example with LC_ALL=C.UTF-8 glyphora");
    // The advice repeats the variable that decided, here LANG, instead of suggesting LC_ALL each
    // time.
    EXPECT_NE(show_without_utf8_line("LANG=C").find("example LANG=C.UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace glyphora
