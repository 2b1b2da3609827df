// What terminals send, as the editor takes it: rxvt-unicode's hover reports, a fast drag,
// pastes, and keys typed ahead of the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

constexpr int kLeftCode = 0;
constexpr int kReleaseCode = 3;  // X10 names no button on release
constexpr int kMotionCode = 32;  // rxvt-unicode sends it for left drags and for hover alike

// A mouse report as rxvt-unicode writes it; rows and columns 1-based.
std::string report(bool sgr, int code, int row, int column, bool release = false) {
    if (sgr) {
        return "\033[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
               std::to_string(row) + (release ? "m" : "M");
    }
    return std::string("\033[M") + static_cast<char>(32 + (release ? kReleaseCode : code)) +
           static_cast<char>(32 + column) + static_cast<char>(32 + row);
}

bool shows_hotkey_list(const TerminalSession& session) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find("HERE THE LIST OF THE HOTKEYS") != std::string::npos)
            return true;
    }
    return false;
}

class TerminalInput : public ::testing::Test {
  protected:
    // The editor with a shell that leaves a mark, says it runs and keeps the line it reads.
    TerminalSession start_with_shell() {
        const auto shell = directory.path() / "shell";
        std::ofstream(shell) << "#!/bin/sh\ntouch SHELL-RAN\necho in the shell\nread line\n"
                                "echo \"$line\" > SHELL-READ\n";
        std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
        SessionOptions options = glyphora_options(directory.path());
        options.environment.emplace_back("SHELL", shell.string());
        return TerminalSession(std::move(options));
    }

    bool exists(const char* name) const { return std::filesystem::exists(directory.path() / name); }

    glyphora::testing::TemporaryDirectory directory;
};

// As the terminal pastes it: in one write (libvterm brackets it as the program asked), or
// about three bytes at a time with a pause between, so that the program reads the markers and
// sequences cut almost anywhere: not just after an Escape, which a slow machine could keep
// apart from the rest for longer than a lone Escape waits.
void paste(TerminalSession& session, std::string_view text, bool in_pieces) {
    if (!in_pieces) return session.paste(text);
    const std::string bytes = "\033[200~" + std::string(text) + "\033[201~";
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t size = std::min<std::size_t>(3, bytes.size() - at);
        if (bytes[at + size - 1] == '\033') --size;
        session.write_raw(std::string_view(bytes).substr(at, size));
        session.pump(std::chrono::milliseconds{2});
        at += size;
    }
}

TEST_F(TerminalInput, RxvtUnicodeHoverPaintsNothingAndEveryKeyWorksAfterwards) {
    for (const bool sgr : {true, false}) {
        SCOPED_TRACE(sgr ? "SGR reports" : "X10 reports");
        TerminalSession session(glyphora_options(directory.path()));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        std::string hover;
        for (int column = 5; column <= 35; ++column) hover += report(sgr, kMotionCode, 12, column);
        // Then a stroke of two cells as urxvt reports it, so that everything has arrived.
        hover += report(sgr, kLeftCode, 14, 3) + report(sgr, kMotionCode, 14, 4) +
                 report(sgr, kLeftCode, 14, 4, true);
        session.write_raw(hover);
        ASSERT_TRUE(session.wait_until([&] {
            return session.glyph(14, 3) == U'█' && session.glyph(14, 4) == U'█';
        })) << session.screen_dump();
        EXPECT_EQ(session.row_text(12), "") << session.screen_dump();

        session.write_raw(report(sgr, kMotionCode, 20, 40) + report(sgr, kMotionCode, 20, 41));
        session.type("h");
        ASSERT_TRUE(session.wait_until([&] { return shows_hotkey_list(session); }))
            << session.screen_dump();
        session.write_raw(report(sgr, kMotionCode, 20, 42));
        session.press_key(VTERM_KEY_ESCAPE);
        EXPECT_TRUE(session.wait_until([&] { return shows_editor(session); }))
            << "one Escape closes the list\n"
            << session.screen_dump();
        EXPECT_EQ(session.row_text(20), "");
    }
}

TEST_F(TerminalInput, ADragSentInOneWritePaintsEveryCell) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // 120 cells: all of row 10 and half of row 11, in SGR reports as xterm sends them.
    std::string drag = "\033[<0;1;10M";
    for (int cell = 1; cell < 120; ++cell) {
        drag += "\033[<32;" + std::to_string(cell % 80 + 1) + ";" + std::to_string(10 + cell / 80) +
                "M";
    }
    drag += "\033[<0;40;11m";
    session.write_raw(drag);
    const auto painted = [&] {
        int count = 0;
        for (int column = 1; column <= 80; ++column) {
            count += session.glyph(10, column) == U'█';
            count += session.glyph(11, column) == U'█';
        }
        return count;
    };
    EXPECT_TRUE(session.wait_until([&] { return painted() == 120; }))
        << painted() << " of 120 cells painted\n"
        << session.screen_dump();
}

TEST_F(TerminalInput, APasteDoesNothingOutsideTheTextTypingModeAndIsTypedInIt) {
    for (const bool in_pieces : {false, true}) {
        SCOPED_TRACE(in_pieces ? "in pieces" : "in one write");
        TerminalSession session = start_with_shell();
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        // Hotkeys for the shell, quit, clear and the hotkey list, and a press on the panel.
        paste(session, "d touch PWNED\rqycyh\033[<0;5;3M\033[<0;5;3m", in_pieces);
        session.click(14, 3, terminal_button::kLeft);
        ASSERT_TRUE(session.wait_until([&] { return session.glyph(14, 3) == U'█'; }))
            << session.screen_dump();
        EXPECT_TRUE(shows_editor(session)) << session.screen_dump();
        EXPECT_FALSE(exists("SHELL-RAN"));
        EXPECT_FALSE(exists("PWNED"));

        session.type("t");
        session.click(16, 10, terminal_button::kLeft);
        paste(session, "Pasted, d q", in_pieces);
        EXPECT_TRUE(session.wait_for_text(16, 10, "Pasted, d q")) << session.screen_dump();
        session.type("\x1b");
        session.click(14, 4, terminal_button::kLeft);
        EXPECT_TRUE(session.wait_until([&] { return session.glyph(14, 4) == U'█'; }))
            << session.screen_dump();
        EXPECT_FALSE(exists("SHELL-RAN"));
        EXPECT_TRUE(session.running());
    }
}

// A start marker alone (garbage, or a terminal cut off mid-paste) holds keys and the mouse
// back only until the terminal has been silent for a second.
TEST_F(TerminalInput, APasteWhoseEndNeverComesEndsWhenTheTerminalFallsSilent) {
    TerminalSession session = start_with_shell();
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.write_raw("\033[200~d");
    session.pump(std::chrono::milliseconds{1500});
    session.type("h");
    EXPECT_TRUE(session.wait_until([&] { return shows_hotkey_list(session); }))
        << session.screen_dump();
    EXPECT_FALSE(exists("SHELL-RAN"));
}

// A terminal that does not bracket pastes: what came with the D is dropped, so it neither
// runs in the shell nor acts in the editor after it.
TEST_F(TerminalInput, KeysTypedAheadOfTheShellAreDropped) {
    TerminalSession session = start_with_shell();
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.write_raw("dqy touch PWNED\r");
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(4) == "in the shell"; }))
        << session.screen_dump();
    session.type("exit\r");
    ASSERT_TRUE(session.wait_until([&] { return shows_editor(session); })) << session.screen_dump();
    session.pump(std::chrono::milliseconds{300});
    EXPECT_TRUE(session.running()) << "the editor quit after the shell";
    std::ifstream read(directory.path() / "SHELL-READ");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "exit\n");
    EXPECT_FALSE(exists("PWNED"));
}

}  // namespace
}  // namespace glyphora::e2e
