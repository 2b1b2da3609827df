// A soak run: a million random events (mouse motion, clicks and drags in the edit window,
// shade digits, scrolling and the blink flag; no quit, shell, save or load) through the
// terminal host of the built program in a pseudo-terminal. Reports events per second, the
// program's CPU time, its resident memory at the start, after warm-up and at the end, and
// the slowest response: from the last byte of a batch to the readout showing the batch's
// final pointer position. Usage: soak_bench [EVENTS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/display_memory.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "process_counters.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long kDefaultEvents = 1'000'000;
constexpr int kBatchEvents = 48;  // with the probe below the backlog at which motions merge
constexpr double kSlowResponseMs = 5;
constexpr int kReadoutRow = 6;
constexpr int kReadoutColumn = 62;

double in_milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::string report(int code, int column, int row, char final_byte = 'M') {
    return "\033[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
           std::to_string(row) + final_byte;
}

// One batch of random events, none of them in column `avoid`; returns how many.
int random_batch(std::mt19937& random, int avoid, std::string& out) {
    static constexpr const char* kKeys[] = {
        "0", "1",      "2",      "3",      "4",      "5",       "6",       "7",      "8",     "9",
        "b", "\033[A", "\033[B", "\033[C", "\033[D", "\033[5~", "\033[6~", "\033[H", "\033[F"};
    const auto column = [&] {
        int c = static_cast<int>(random() % kColumns) + 1;
        return c == avoid ? (c % kColumns) + 1 : c;
    };
    const auto edit_row = [&] { return static_cast<int>(random() % 17) + kFirstEditRow; };
    int events = 0;
    while (events < kBatchEvents) {
        const auto kind = random() % 100;
        if (kind < 70) {  // motion anywhere
            out += report(35, column(), static_cast<int>(random() % kScreenLines) + 1);
            events += 1;
        } else if (kind < 85) {  // a click, left or right, in the edit window
            const int code = random() % 2 == 0 ? 0 : 2;
            const int c = column();
            const int r = edit_row();
            out += report(code, c, r) + report(code, c, r, 'm');
            events += 2;
        } else if (kind < 92) {  // a short drag
            const int c = column();
            const int r = edit_row();
            out += report(0, c, r);
            for (int step = 0; step < 4; ++step) out += report(32, column(), r);
            out += report(0, c, r, 'm');
            events += 6;
        } else {
            out += kKeys[random() % std::size(kKeys)];
            events += 1;
        }
    }
    return events;
}

bool readout_shows_column(const TerminalSession& session, int column) {
    const std::string wanted = " X: " + std::to_string(column) + " ";
    return session.text(kReadoutRow, kReadoutColumn, static_cast<int>(wanted.size())) == wanted;
}

int run(long total_events) {
    glyphora::testing::TemporaryDirectory directory;
    TerminalSession session(glyphora_options(directory.path()));
    if (!open_editor(session)) {
        std::fprintf(stderr, "the editor did not come up\n%s", session.screen_dump().c_str());
        return 1;
    }
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    const ProcessCounters start = read_counters(session.pid());
    std::mt19937 random(2026);
    std::vector<double> responses;
    ProcessCounters warm{};
    std::vector<long> resident_by_tenth;  // kB after each tenth of the run
    long sent = 0;
    int probe_column = 1;
    const auto began = Clock::now();
    while (sent < total_events) {
        probe_column = probe_column % kColumns + 1;
        std::string batch;
        sent += random_batch(random, probe_column, batch);
        batch += report(35, probe_column, kFirstEditRow + 8);
        sent += 1;
        session.write_raw(batch);
        const auto written = Clock::now();
        if (!session.wait_until_first([&] { return readout_shows_column(session, probe_column); },
                                      milliseconds{10000})) {
            std::fprintf(stderr, "no response after %ld events\n%s", sent,
                         session.screen_dump().c_str());
            if (const char* dump = std::getenv("GLYPHORA_SOAK_DUMP")) {
                std::ofstream(dump, std::ios::binary) << session.output();
            }
            return 1;
        }
        responses.push_back(in_milliseconds(Clock::now() - written));
        if (sent >= total_events / 10 * static_cast<long>(resident_by_tenth.size() + 1)) {
            resident_by_tenth.push_back(read_counters(session.pid()).resident_kb);
            if (warm.resident_kb == 0) warm = read_counters(session.pid());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    const ProcessCounters end = read_counters(session.pid());
    if (!session.running()) {
        std::fprintf(stderr, "the program ended during the run\n");
        return 1;
    }
    std::sort(responses.begin(), responses.end());
    const double cpu = static_cast<double>(end.cpu_ticks - start.cpu_ticks) /
                       static_cast<double>(ticks_per_second);
    std::printf("events                      %ld in %.1f s\n", sent, seconds);
    std::printf("events per second           %.0f\n", static_cast<double>(sent) / seconds);
    std::printf("program CPU time            %.1f s (%.1f us per event)\n", cpu,
                cpu * 1e6 / static_cast<double>(sent));
    std::printf(
        "resident memory             start %ld kB, after warm-up %ld kB, end %ld kB, "
        "peak %ld kB\n",
        start.resident_kb, warm.resident_kb, end.resident_kb, end.peak_resident_kb);
    std::printf("response per batch of %d    median %.2f ms, 99th %.2f ms, slowest %.2f ms\n",
                kBatchEvents, responses[responses.size() / 2],
                responses[responses.size() * 99 / 100], responses.back());
    std::printf("resident memory by tenths   ");
    for (const long kb : resident_by_tenth) std::printf(" %ld", kb);
    std::printf(" kB\n");
    const auto slow = std::count_if(responses.begin(), responses.end(),
                                    [](double ms) { return ms > kSlowResponseMs; });
    std::printf("responses over %.0f ms         %ld of %zu\n", kSlowResponseMs,
                static_cast<long>(slow), responses.size());
    return 0;
}

}  // namespace
}  // namespace glyphora::e2e

int main(int argc, char** argv) {
    const long events = argc > 1 ? std::atol(argv[1]) : glyphora::e2e::kDefaultEvents;
    return glyphora::e2e::run(events);
}
