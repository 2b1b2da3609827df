// The figures of the program under abuse, as a terminal sees it: resident memory while 16 MiB
// of one key are pasted into a page that waits for the mouse, and the time from SIGTERM to
// the program's end under a continuous stream of mouse motion, with a terminal that reads
// nothing, and while the shell runs. Each is run several times; the median and the worst are
// printed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "process_counters.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRuns = 5;
constexpr std::size_t kPasteBytes = 16u << 20;
constexpr std::size_t kPastePiece = 64u << 10;

double in_milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::string motion_reports(int count, int seed) {
    std::string reports;
    for (int i = 0; i < count; ++i) {
        reports += "\033[<35;" + std::to_string(1 + (seed + i) % 80) + ";" +
                   std::to_string(9 + (seed + i) % 17) + "M";
    }
    return reports;
}

void print(const char* what, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %.1f %s, worst %.1f %s\n", what, values[values.size() / 2], unit,
                values.back(), unit);
}

// Peak resident memory while the greetings page waits and 16 MiB of "a" arrive.
double paste_peak_megabytes() {
    glyphora::testing::TemporaryDirectory directory;
    TerminalSession session(glyphora_options(directory.path()));
    if (!open_editor(session)) return -1;
    session.type("g");
    session.pump(milliseconds{300});
    const std::string piece(kPastePiece, 'a');
    for (std::size_t sent = 0; sent < kPasteBytes; sent += piece.size()) session.write_raw(piece);
    while (session.pump(milliseconds{300})) {
    }
    const double peak = static_cast<double>(read_counters(session.pid()).peak_resident_kb) / 1024;
    session.send_signal(SIGTERM);
    session.wait_for_exit();
    return peak;
}

// Waits for the program's end without reading its output; the time since `signalled`.
double until_ended(TerminalSession& session, Clock::time_point signalled) {
    while (session.running() && Clock::now() - signalled < milliseconds{10000}) {
        std::this_thread::sleep_for(std::chrono::microseconds{200});
    }
    return in_milliseconds(Clock::now() - signalled);
}

double sigterm_under_motion() {
    glyphora::testing::TemporaryDirectory directory;
    TerminalSession session(glyphora_options(directory.path()));
    if (!open_editor(session)) return -1;
    const auto start = Clock::now();
    std::string unsent;
    int round = 0;
    std::optional<Clock::time_point> signalled;
    while (session.running() && Clock::now() - start < milliseconds{10000}) {
        for (std::size_t taken = 1; taken > 0;) {  // the input buffer kept full
            if (unsent.empty()) unsent = motion_reports(100, round++);
            taken = session.offer_raw(unsent);
            unsent.erase(0, taken);
        }
        session.pump(milliseconds{0});
        if (!signalled && Clock::now() - start > milliseconds{500}) {
            session.send_signal(SIGTERM);
            signalled = Clock::now();
        }
    }
    const double waited = in_milliseconds(Clock::now() - *signalled);
    session.wait_for_exit();
    return waited;
}

double sigterm_with_stalled_terminal() {
    glyphora::testing::TemporaryDirectory directory;
    TerminalSession session(glyphora_options(directory.path()));
    if (!open_editor(session)) return -1;
    const auto stall_until = Clock::now() + milliseconds{1500};
    for (int round = 0; Clock::now() < stall_until; ++round) {
        session.resize(round % 2 == 0 ? 26 : 25, round % 2 == 0 ? 81 : 80);
        session.offer_raw(motion_reports(20, round));
        std::this_thread::sleep_for(milliseconds{10});
    }
    session.send_signal(SIGTERM);
    const double waited = until_ended(session, Clock::now());
    session.wait_for_exit();
    return waited;
}

// The D shell waits for a line; the picture has a stroke, so the rescue is written on the way.
double sigterm_during_shell() {
    glyphora::testing::TemporaryDirectory directory;
    const auto shell = directory.path() / "shell";
    std::ofstream(shell) << "#!/bin/sh\necho in the shell\nread line\n";
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    SessionOptions options = glyphora_options(directory.path());
    options.environment.emplace_back("SHELL", shell.string());
    options.environment.emplace_back("XDG_STATE_HOME", (directory.path() / "state").string());
    TerminalSession session(std::move(options));
    if (!open_editor(session)) return -1;
    session.click(12, 10, terminal_button::kLeft);
    if (!session.wait_until([&] { return session.glyph(12, 10) == U'█'; })) return -1;
    session.type("d");
    if (!session.wait_until([&] { return session.row_text(4) == "in the shell"; })) return -1;
    session.send_signal(SIGTERM);
    const double waited = until_ended(session, Clock::now());
    session.wait_for_exit();
    return waited;
}

int run() {
    std::vector<double> peaks;
    std::vector<double> motion;
    std::vector<double> stalled;
    std::vector<double> in_shell;
    for (int run = 0; run < kRuns; ++run) {
        peaks.push_back(paste_peak_megabytes());
        motion.push_back(sigterm_under_motion());
        stalled.push_back(sigterm_with_stalled_terminal());
        in_shell.push_back(sigterm_during_shell());
    }
    print("peak memory, 16 MiB pasted into a page", peaks, "MB");
    print("SIGTERM to exit, continuous mouse motion", motion, "ms");
    print("SIGTERM to exit, terminal reading nothing", stalled, "ms");
    print("SIGTERM to exit, while the shell runs", in_shell, "ms");
    return 0;
}

}  // namespace
}  // namespace glyphora::e2e

int main() {
    return glyphora::e2e::run();
}
