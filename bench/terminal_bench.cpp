// Drives the built program in a pseudo-terminal and reports what it costs as a terminal sees
// it: start-up time (with the terminal's questions answered and not), idle CPU and wake-ups, bytes
// per painted cell, input latency, the drain time of a backlog of mouse reports, memory. Figures
// are printed beside their targets.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "process_counters.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Being odd, it gives the median a true middle: the fourth of seven sorted times.
constexpr int kStartRuns = 7;
// The labels in run() say "over 3 s" in plain text, so they have to change along with this.
constexpr milliseconds kIdlePeriod{3000};
// More than one row of 80: the reports fill columns 1-80 of one row and 1-20 of the next. The
// label in run() repeats the number.
constexpr int kBacklogReports = 100;

double in_milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values,
// for example the third of four; with no values, 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads output until the program has been quiet for a while.
void settle(TerminalSession& session) {
    // Each pump that brings output starts a new 300 ms wait, so the loop ends only after a whole
    // wait without any.
    while (session.pump(milliseconds{300})) {
    }
}

// `answered`: the terminal answers the start-up questions (libvterm does), or none of them.
double start_to_title_screen(bool answered) {
    std::vector<double> times;
    for (int run = 0; run < kStartRuns; ++run) {
        // A new directory for each run, so that no run finds files left by an earlier one. It is
        // made before the clock starts and stays out of the figure.
        glyphora::testing::TemporaryDirectory directory;
        SessionOptions options = glyphora_options(directory.path());
        options.answers_queries = answered;
        const auto start = Clock::now();
        TerminalSession session(std::move(options));
        // One run without a title screen gives up the whole measurement; the -1 is printed in
        // place of a time.
        if (!session.wait_until_first([&] { return shows_title_screen(session); })) return -1;
        times.push_back(in_milliseconds(Clock::now() - start));
    }
    return median(times);
}

struct Idle {
    double cpu_ms = 0;
    long voluntary_switches = 0;
    long involuntary_switches = 0;
    std::size_t bytes = 0;
};

// The difference of two snapshots taken around kIdlePeriod, after settling so that output still on
// its way is not charged to the idle time.
Idle measure_idle(TerminalSession& session) {
    settle(session);
    const ProcessCounters before = read_counters(session.pid());
    const std::size_t bytes_before = session.output().size();
    const auto end = Clock::now() + kIdlePeriod;
    while (Clock::now() < end) {
        // Rounded up, since a remainder such as 0.4 ms cut down to 0 would make the loop spin
        // through the last millisecond.
        session.pump(std::chrono::ceil<milliseconds>(end - Clock::now()));
    }
    const ProcessCounters after = read_counters(session.pid());
    // CPU time comes in whole ticks: at 100 ticks a second the figure moves in steps of 10 ms.
    const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return {static_cast<double>(after.cpu_ticks - before.cpu_ticks) * tick_ms,
            after.voluntary_switches - before.voluntary_switches,
            after.involuntary_switches - before.involuntary_switches,
            session.output().size() - bytes_before};
}

struct Drag {
    int cells = 0;
    double bytes_per_cell = 0;
    double median_latency_ms = 0;
    double slowest_latency_ms = 0;
};

// Paints two rows with the left button held, one report at a time, each waited for.
Drag measure_drag(TerminalSession& session, int first_row) {
    // The pointer is on the first cell before the count of bytes begins, so the output for getting
    // there is left out of the bytes per cell.
    session.move_mouse(first_row, 1);
    settle(session);
    const std::size_t bytes_before = session.output().size();
    std::vector<double> latencies;
    session.press_button(terminal_button::kLeft);
    int cells = 0;
    for (int row = first_row; row <= first_row + 1; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const auto start = Clock::now();
            // The press has already painted the first cell, so no move is sent for it and it gives
            // no latency: 160 cells, 159 latencies.
            if (cells > 0) session.move_mouse(row, column);
            // The wait ends as soon as the cell shows a full block, so the two rows must not hold
            // any beforehand or the latency would measure nothing.
            if (!session.wait_until_first([&] { return session.glyph(row, column) == U'█'; })) {
                std::fprintf(stderr, "cell %d,%d was not painted\n%s", row, column,
                             session.screen_dump().c_str());
                // A cell that never appears ends the drag with all figures at 0, and run() goes on
                // with the next measurement.
                return {};
            }
            if (cells > 0) latencies.push_back(in_milliseconds(Clock::now() - start));
            ++cells;
        }
    }
    // Read before the button is released, so that the output caused by the release is not spread
    // over the cells.
    const std::size_t bytes = session.output().size() - bytes_before;
    session.release_button(terminal_button::kLeft);
    settle(session);
    return {cells, static_cast<double>(bytes) / cells, median(latencies),
            *std::max_element(latencies.begin(), latencies.end())};
}

// The two figures are independent: the last cell can be painted in good time while cells before it
// were skipped.
struct Backlog {
    double drained_ms = -1;  // until the last report's cell is painted
    int cells_lost = 0;      // reported cells that were never painted
};

// Writes a press and 99 drag reports in one go and waits until the last one's cell is painted.
Backlog measure_backlog(TerminalSession& session, int row) {
    session.move_mouse(row, 1);
    settle(session);
    // An SGR mouse report is code;column;row counted from 1: code 0 is the left button, 32 added
    // marks motion, a final M is a press or motion and m a release.
    std::string reports = "\033[<0;1;" + std::to_string(row) + "M";
    for (int report = 1; report < kBacklogReports; ++report) {
        // Report 79 lands in column 80 of the first row, report 80 in column 1 of the next and
        // report 99 in its column 20.
        reports += "\033[<32;" + std::to_string(report % 80 + 1) + ";" +
                   std::to_string(row + report / 80) + "M";
    }
    // Must use the same mapping from report to cell as the loop above; report 0 is the press in
    // column 1.
    const auto painted = [&](int report) {
        return session.glyph(row + report / 80, report % 80 + 1) == U'█';
    };
    const auto start = Clock::now();
    session.write_raw(reports);
    const bool drained = session.wait_until_first([&] { return painted(kBacklogReports - 1); });
    Backlog backlog;
    if (drained) backlog.drained_ms = in_milliseconds(Clock::now() - start);
    // Releases the button where the last report left the pointer, column 20 of the second row.
    session.write_raw("\033[<0;20;" + std::to_string(row + 1) + "m");
    settle(session);
    // Counted after settling, so that cells painted later than the last one are not taken for
    // lost.
    for (int report = 0; report < kBacklogReports; ++report)
        backlog.cells_lost += painted(report) ? 0 : 1;
    return backlog;
}

// The targets are only printed beside the figures; a missed one does not change the exit code,
// which is 1 only when an editor fails to open.
int run() {
    std::printf("Glyphora terminal benchmark: %s\n\n", SessionOptions{}.program.c_str());
    std::printf("%-52s %10s %10s\n", "figure", "measured", "target");

    const double start = start_to_title_screen(true);
    std::printf("%-52s %8.2f ms %7s ms\n", "start to title screen (median)", start, "<= 20");
    const double unanswered = start_to_title_screen(false);
    std::printf("%-52s %8.2f ms %7s ms\n", "start to title screen, questions unanswered",
                unanswered, "< 100");

    // Declared before the session, so it is destroyed after it and the directory outlives the
    // program using it.
    glyphora::testing::TemporaryDirectory truecolor_directory;
    TerminalSession truecolor(glyphora_options(truecolor_directory.path(), true));
    if (!open_editor(truecolor)) {
        std::fprintf(stderr, "the editor did not open\n%s", truecolor.screen_dump().c_str());
        return 1;
    }
    const Idle idle = measure_idle(truecolor);
    std::printf("%-52s %8.2f ms %7s ms\n", "idle CPU over 3 s", idle.cpu_ms, "0");
    std::printf("%-52s %10ld %10s\n", "idle wake-ups over 3 s (voluntary switches)",
                idle.voluntary_switches, "0");
    std::printf("%-52s %10ld %10s\n", "idle involuntary switches over 3 s",
                idle.involuntary_switches, "0");
    std::printf("%-52s %10zu %10s\n", "idle bytes sent over 3 s", idle.bytes, "0");

    const Drag truecolor_drag = measure_drag(truecolor, kFirstEditRow + 1);
    std::printf("%-52s %10.1f %10s\n", "bytes per painted cell, 24-bit colour",
                truecolor_drag.bytes_per_cell, "<= 72");
    std::printf("%-52s %8.3f ms %7s ms\n", "latency report to painted cell, median (24-bit)",
                truecolor_drag.median_latency_ms, "<= 0.5");
    std::printf("%-52s %8.3f ms\n", "latency report to painted cell, slowest (24-bit)",
                truecolor_drag.slowest_latency_ms);

    // The drag painted the first and second rows below kFirstEditRow; the backlog takes the fifth
    // and sixth, where its cells are not full blocks already.
    const Backlog backlog = measure_backlog(truecolor, kFirstEditRow + 5);
    std::printf("%-52s %8.2f ms %7s ms\n", "backlog of 100 mouse reports drained",
                backlog.drained_ms, "<= 20");
    std::printf("%-52s %10d %10s\n", "cells of that backlog not painted", backlog.cells_lost, "0");

    // Read last in this session, so the peak covers start-up, the drag and the backlog.
    const ProcessCounters memory = read_counters(truecolor.pid());
    std::printf("%-52s %7.2f MB %7s MB\n", "resident memory, peak (VmHWM)",
                static_cast<double>(memory.peak_resident_kb) / 1024, "<= 8");
    std::printf("%-52s %7.2f MB %7s MB\n", "resident memory, now (VmRSS)",
                static_cast<double>(memory.resident_kb) / 1024, "<= 8");

    glyphora::testing::TemporaryDirectory ansi_directory;
    TerminalSession ansi(glyphora_options(ansi_directory.path(), false));
    if (!open_editor(ansi)) {
        std::fprintf(stderr, "the editor did not open\n%s", ansi.screen_dump().c_str());
        return 1;
    }
    const Drag ansi_drag = measure_drag(ansi, kFirstEditRow + 1);
    std::printf("%-52s %10.1f %10s\n", "bytes per painted cell, 16 colours",
                ansi_drag.bytes_per_cell, "<= 36");
    std::printf("%-52s %8.3f ms %7s ms\n", "latency report to painted cell, median (16)",
                ansi_drag.median_latency_ms, "<= 0.5");

    // The same drags on a terminal that takes synchronized updates (mode 2026).
    for (const bool truecolour : {false, true}) {
        glyphora::testing::TemporaryDirectory directory;
        SessionOptions options = glyphora_options(directory.path(), truecolour);
        // Set before the session is built, because the options are moved into it.
        options.reports_synchronized_output = true;
        TerminalSession session(std::move(options));
        if (!open_editor(session)) {
            std::fprintf(stderr, "the editor did not open\n%s", session.screen_dump().c_str());
            return 1;
        }
        const Drag drag = measure_drag(session, kFirstEditRow + 1);
        std::printf("%-52s %10.1f %10s\n",
                    truecolour ? "bytes per painted cell, 24-bit, mode 2026"
                               : "bytes per painted cell, 16 colours, mode 2026",
                    drag.bytes_per_cell, truecolour ? "<= 72" : "<= 36");
    }
    return 0;
}

}  // namespace
}  // namespace glyphora::e2e

int main() {
    return glyphora::e2e::run();
}
