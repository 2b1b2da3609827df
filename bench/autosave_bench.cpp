// The autosave as a user meets it, in the built program on a pseudo-terminal:
//
// * continuous painting: a click every half second (each paints the next cell of the first
//   picture line) for 40 s, then SIGKILL. The rescue file is read every 100 ms; its age is how
//   long ago the picture it holds stopped being the picture on the screen. Printed: the oldest
//   age seen while painting and the age of what SIGKILL leaves.
// * a failed autosave: the rescue directory, the working directory and $TMPDIR on a read-only
//   tmpfs (needs root; skipped otherwise), a stroke painted, then the program's CPU time over
//   10 s of idle, and the last line it says when it is ended by SIGTERM.
//
// `autosave_bench [PROGRAM]` measures another build of the program (beside its title image).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/screen_image_codec.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "process_counters.h"
#include "support/small_tmpfs.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kClickEvery{500};
constexpr milliseconds kSampleEvery{100};
constexpr std::chrono::seconds kPainting{40};
constexpr std::chrono::seconds kIdle{10};
constexpr int kPictureLineOne = 50;  // the display line of picture line 1

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// How many cells of picture line 1, from column 1 on, the newest whole rescue file in
// `directory` holds painted; none without one.
std::optional<int> painted_in_rescue(const fs::path& directory) {
    std::optional<int> newest;
    fs::file_time_type newest_time{};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().filename().string().rfind("RESCUE-", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        DisplayMemory memory;
        if (!decode_screen_image(bytes, memory, kPictureStoreOffset)) continue;
        int cells = 0;
        while (cells < 80 && memory.read_char(cells, kPictureLineOne) == 219) ++cells;
        const auto time = entry.last_write_time(error);
        if (!newest || time > newest_time) {
            newest = cells;
            newest_time = time;
        }
    }
    return newest;
}

void continuous_painting(const fs::path& program) {
    glyphora::testing::TemporaryDirectory directory;
    SessionOptions options = glyphora_options(directory.path());
    options.program = program;
    options.environment.emplace_back("XDG_STATE_HOME", (directory.path() / "state").string());
    const fs::path rescues = directory.path() / "state" / "glyphora";
    TerminalSession session(options);
    if (!open_editor(session)) {
        std::printf("continuous painting: the editor did not open\n");
        return;
    }
    std::vector<Clock::time_point> clicks;  // clicks[i] painted cell i
    double oldest = 0;
    bool ever_rescued = false;
    // The age of the rescue now: how long ago the picture it holds was replaced by the next.
    const auto age_now = [&](Clock::time_point now) -> std::optional<double> {
        const auto cells = painted_in_rescue(rescues);
        if (!cells) return std::nullopt;
        const auto held = static_cast<std::size_t>(*cells);
        return held < clicks.size() ? seconds(now - clicks[held]) : 0.0;
    };
    const auto start = Clock::now();
    auto next_click = start;
    while (Clock::now() - start < kPainting) {
        const auto now = Clock::now();
        if (now >= next_click && clicks.size() < 80) {
            session.click(kFirstEditRow, static_cast<int>(clicks.size()) + 1,
                          terminal_button::kLeft);
            clicks.push_back(now);
            next_click += kClickEvery;
        }
        session.pump(kSampleEvery);
        const auto age = age_now(Clock::now());
        if (age) ever_rescued = true;
        // Before the first file the age is that of the blank picture the first click replaced.
        const double seen = age ? *age : seconds(Clock::now() - clicks.front());
        oldest = std::max(oldest, seen);
    }
    session.send_signal(SIGKILL);
    session.wait_for_exit();
    const auto killed = Clock::now();
    const auto left = age_now(killed);
    std::printf("continuous painting, a click every %.1f s for %.0f s, then SIGKILL:\n",
                seconds(kClickEvery), seconds(kPainting));
    std::printf("  oldest rescue age while painting  %.1f s%s\n", oldest,
                ever_rescued ? "" : " (no rescue file was ever written)");
    if (left) {
        std::printf("  rescue left by SIGKILL            %.1f s old\n", *left);
    } else {
        std::printf("  rescue left by SIGKILL            none\n");
    }
}

// The last line written after the program left the alternate screen (its standard error).
std::string last_line(const std::string& output) {
    const auto left = output.rfind("\033[?1049l");
    std::string text = left == std::string::npos ? output : output.substr(left + 8);
    std::erase(text, '\r');
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto start = text.find_last_of('\n');
    const std::string line = start == std::string::npos ? text : text.substr(start + 1);
    return line.empty() ? "(nothing)" : line;
}

void failed_autosave(const fs::path& program) {
    glyphora::testing::SmallTmpfs tmpfs;
    const fs::path mount_point = tmpfs.path();
    if (tmpfs.mounted()) {
        for (const auto* made : {"state/glyphora", "work", "tmp"})
            fs::create_directories(mount_point / made);
        fs::permissions(mount_point / "state/glyphora", fs::perms::owner_all);
    }
    if (!tmpfs.make_read_only()) {
        std::printf("failed autosave: skipped, %s\n", tmpfs.mounted()
                                                          ? "the tmpfs cannot be made read-only"
                                                          : tmpfs.why_not().c_str());
        return;
    }
    SessionOptions options = glyphora_options(mount_point / "work");
    options.program = program;
    options.environment.emplace_back("XDG_STATE_HOME", (mount_point / "state").string());
    options.environment.emplace_back("TMPDIR", (mount_point / "tmp").string());
    TerminalSession session(options);
    if (!open_editor(session)) {
        std::printf("failed autosave: the editor did not open\n%s\n",
                    session.screen_dump().c_str());
        return;
    }
    session.click(kFirstEditRow, 1, terminal_button::kLeft);
    session.pump(milliseconds{2000});  // the autosave is due a second after the change
    const long before = read_counters(session.pid()).cpu_ticks;
    const auto start = Clock::now();
    while (Clock::now() - start < kIdle) session.pump(milliseconds{100});
    const long ticks = read_counters(session.pid()).cpu_ticks - before;
    const double cpu = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    session.send_signal(SIGTERM);
    session.wait_for_exit();
    std::printf("failed autosave (every place read-only), then %.0f s idle:\n", seconds(kIdle));
    std::printf("  CPU time  %.2f s\n", cpu);
    std::printf("  last line after SIGTERM: %s\n", last_line(session.output()).c_str());
}

}  // namespace
}  // namespace glyphora::e2e

int main(int argc, char** argv) {
    const std::filesystem::path program = argc > 1 ? argv[1] : GLYPHORA_BINARY;
    glyphora::e2e::failed_autosave(program);
    glyphora::e2e::continuous_painting(program);
    return 0;
}
