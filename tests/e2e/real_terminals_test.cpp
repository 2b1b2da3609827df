// The program in real terminals (xterm, rxvt-unicode) on a virtual X display, judged by
// screenshots: the title screen waits for a key, the editor shows the display's 16 colours
// exactly, and after quitting the terminal shows its own colours again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/colour_oracle.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using testing::Rgb;

bool on_path(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A process started with `sh -c`, killed with its group when it goes.
class Process {
  public:
    explicit Process(const std::string& command) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Process() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

  private:
    pid_t pid_ = -1;
};

// The colours of the pixels of an XWD screenshot (32 bits a pixel, as Xvfb makes them).
std::set<std::uint32_t> colours_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    const auto field = [&](int index) {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k)
            value = value << 8 |
                    static_cast<unsigned char>(data[static_cast<std::size_t>(index * 4 + k)]);
        return value;
    };
    std::set<std::uint32_t> colours;
    if (data.size() < 100 || field(11) != 32) return colours;
    const std::size_t start = field(0) + field(19) * 12;  // header, then the colour map
    const std::uint32_t width = field(4);
    const std::uint32_t height = field(5);
    const std::uint32_t line = field(12);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + y * line + x * 4;
            if (at + 4 > data.size()) return colours;
            const auto byte = [&](std::size_t k) {
                return static_cast<unsigned char>(data[at + k]);
            };
            colours.insert(static_cast<std::uint32_t>(byte(2) << 16 | byte(1) << 8 | byte(0)));
        }
    }
    return colours;
}

std::uint32_t packed(const Rgb& rgb) {
    return static_cast<std::uint32_t>(rgb.red << 16 | rgb.green << 8 | rgb.blue);
}

int display_colours_shown(const std::set<std::uint32_t>& colours) {
    int shown = 0;
    for (const Rgb& rgb : testing::kCgaPalette) shown += colours.contains(packed(rgb)) ? 1 : 0;
    return shown;
}

struct Terminal {
    const char* name;
    const char* command;  // runs the rest of the line as its program
    const char* window_class;
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
    *out << terminal.name;
}

class RealTerminalTest : public ::testing::TestWithParam<Terminal> {
  protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xwd", "xdotool"})
            if (!on_path(program)) GTEST_SKIP() << program << " is not installed";
        if (!on_path(std::string(GetParam().command)
                         .substr(0, std::string(GetParam().command).find(' '))))
            GTEST_SKIP() << GetParam().name << " is not installed";
    }

    std::string x(const std::string& command) const {
        return "export DISPLAY=:" + std::to_string(display_) + "; " + command;
    }

    std::set<std::uint32_t> screenshot() const {
        const auto file = directory_.path() / "screen.xwd";
        std::filesystem::remove(file);
        std::system(x("xwd -root -silent > " + file.string() + " 2>/dev/null").c_str());
        return colours_of(file);
    }

    bool wait_for(const std::function<bool()>& condition) const {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    glyphora::testing::TemporaryDirectory directory_;
    int display_ = -1;
};

TEST_P(RealTerminalTest, ExactColoursNoAnswerTakenAsAKeyAndItsOwnPaletteBack) {
    const auto display_file = directory_.path() / "display";
    // -noreset: without it the server resets as each screenshot's client leaves, and a terminal
    // that connects just then is refused.
    const Process server("exec Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>" +
                         display_file.string() + " >/dev/null 2>&1");
    // Xvfb writes the number and a line end once it is ready; until then the file is empty
    // or partly written, and no other server's display may be taken for ours.
    ASSERT_TRUE(wait_for([&] {
        std::ifstream in(display_file);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (text.empty() || text.back() != '\n') return false;
        display_ = std::stoi(text);
        return !screenshot().empty();
    })) << "no X display";
    const auto status = directory_.path() / "status";
    // Afterwards the terminal's red and blue, in its own palette.
    const std::string program =
        "cd " + directory_.path().string() + " && LANG=C.UTF-8 " + GLYPHORA_BINARY +
        "; echo $? > " + status.string() +
        "; printf '\\033[41m        \\033[44m        \\033[0m\\n'; sleep 60";
    const Process terminal(
        x("LC_ALL=C.UTF-8 " + std::string(GetParam().command) + " -e sh -c \"" + program + "\""));

    // The title screen shows 13 of the 16 colours, the editor's swatches all 16.
    ASSERT_TRUE(wait_for([&] { return display_colours_shown(screenshot()) >= 10; }))
        << "no title screen";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(display_colours_shown(screenshot()), 16) << "the title screen went by itself";

    const std::string window = "$(xdotool search --onlyvisible --class " +
                               std::string(GetParam().window_class) + " | head -1)";
    std::system(x("xdotool windowfocus --sync " + window + " key space >/dev/null 2>&1").c_str());
    EXPECT_TRUE(wait_for([&] { return display_colours_shown(screenshot()) == 16; }))
        << "the editor's swatches are not the display's 16 colours";

    std::system(x("xdotool type q").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::system(x("xdotool type y").c_str());
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(status); })) << "did not quit";
    int exit_status = -1;
    std::ifstream(status) >> exit_status;
    EXPECT_EQ(exit_status, 0);
    // The red and the blue printed afterwards are the terminal's own, not the display's.
    const auto own = [](const std::set<std::uint32_t>& colours, int shift) {
        for (std::uint32_t colour : colours) {
            if ((colour & ~(0xFFu << shift)) == 0 && (colour >> shift & 0xFF) >= 0x80 &&
                (colour >> shift & 0xFF) != 0xAA)
                return true;
        }
        return false;
    };
    std::set<std::uint32_t> after;
    EXPECT_TRUE(wait_for([&] {
        after = screenshot();
        return own(after, 16) && own(after, 0);
    })) << "red or blue not the terminal's own";
    EXPECT_FALSE(after.contains(packed(testing::kCgaPalette[4])) ||
                 after.contains(packed(testing::kCgaPalette[1])))
        << "red or blue still the display's";
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalTest,
                         ::testing::Values(Terminal{"xterm", "xterm -geometry 80x25 -fn fixed",
                                                    "xterm"},
                                           Terminal{"urxvt", "urxvt -geometry 80x25", "URxvt"}),
                         [](const auto& terminal) { return std::string(terminal.param.name); });

}  // namespace
}  // namespace glyphora::e2e
