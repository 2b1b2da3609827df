// `glyphora show` on a terminal, judged by libvterm: art wider than the terminal is cut at its
// right edge instead of wrapping, and the terminal wraps lines again afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "codecs/sauce.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Three rows of `columns` letters (row 1 all "a", row 2 "b", row 3 "c"), as ANSI art with
// its width in a SAUCE record.
void write_art(const std::filesystem::path& file, int columns) {
    FileBytes art;
    for (const char letter : {'a', 'b', 'c'}) art.insert(art.end(), columns, letter);
    append_sauce(art, {.data_type = sauce_type::kCharacter,
                       .file_type = sauce_type::kAnsiFile,
                       .info1 = columns,
                       .info2 = 3});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(art.data()), static_cast<std::streamsize>(art.size()));
}

TEST(ShowOnATerminal, WideArtIsCutAtTheEdgeAndWrappingComesBack) {
    const struct {
        int columns;
        bool wrap_switched;
    } cases[] = {{120, true}, {80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        glyphora::testing::TemporaryDirectory directory;
        write_art(directory.path() / "art.ans", c.columns);
        SessionOptions options;
        options.arguments = {"show", "art.ans"};
        options.working_directory = directory.path();
        options.rows = 10;
        TerminalSession session(options);
        ASSERT_TRUE(session.wait_for_exit());
        ASSERT_TRUE(session.wait_status() && WIFEXITED(*session.wait_status()));
        EXPECT_EQ(WEXITSTATUS(*session.wait_status()), 0);
        EXPECT_EQ(session.row_text(1), std::string(80, 'a')) << session.screen_dump();
        EXPECT_EQ(session.row_text(2), std::string(80, 'b')) << session.screen_dump();
        EXPECT_EQ(session.row_text(3), std::string(80, 'c')) << session.screen_dump();
        EXPECT_EQ(session.row_text(4), "") << session.screen_dump();
        const std::string& output = session.output();
        EXPECT_EQ(output.find("\x1b[?7l") != std::string::npos, c.wrap_switched);
        EXPECT_EQ(output.ends_with("\x1b[?7h"), c.wrap_switched);
    }
}

}  // namespace
}  // namespace glyphora::e2e
