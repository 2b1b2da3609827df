#include "core/dos_name.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// "?" stands for one character, or for none where the name's part has ended; "*" for the rest
// of its part.
TEST(MatchesPattern, QuestionMarksAndStars) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"PIC?.DMP", "PICS.DMP", true}, {"PIC?.DMP", "PIC.DMP", true},
        {"PIC?.DMP", "PI.DMP", false},  {"PIC?.DMP", "PICSX.DMP", false},
        {"??.DMP", "A.DMP", true},      {"??.DMP", "ABC.DMP", false},
        {"A.???", "A", true},           {"A.D?", "A.DMP", false},
        {"P*.D*", "PLAIN.DMP", true},   {"P*.D*", "OPEN.DMP", false},
        {"pic.dmp", "PIC.DMP", true},   {"PIC", "PIC.DMP", false},
    };
    for (const auto& c : cases) {
        const auto pattern = parse_pattern(c.pattern);
        const auto name = parse_short_name(c.name);
        ASSERT_TRUE(pattern && name) << c.pattern << " " << c.name;
        EXPECT_EQ(matches_pattern(*pattern, *name), c.matches) << c.pattern << " " << c.name;
    }
}

}  // namespace
}  // namespace glyphora
