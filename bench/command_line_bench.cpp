// The command line's costs: ANSI reading speed on scene-style art and on a file of repeated
// erases, show of a 150-line picture, and `glyphora convert art.ans art.png` against the
// `ansilove` command on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "codecs/ansi_export.h"
#include "codecs/ansi_reader.h"
#include "codecs/terminal_art.h"

namespace glyphora {
namespace {

// Scene-style art: shade and block characters in short runs of changing colours, cursor
// forward moves over empty stretches, CR LF at the end of each row.
std::string scene_art(int rows) {
    std::mt19937 random(7);
    const char shades[] = {'\xB0', '\xB1', '\xB2', '\xDB', '\xDC', '\xDF', ' ', 'a'};
    std::string art;
    for (int row = 0; row < rows; ++row) {
        int x = 0;
        while (x < 79) {
            const int kind = static_cast<int>(random() % 8);
            if (kind == 0) {
                const int skip = 1 + static_cast<int>(random() % 6);
                art += "\x1b[" + std::to_string(skip) + "C";
                x += skip;
                continue;
            }
            art += "\x1b[" + std::string(kind % 2 ? "1;" : "0;") +
                   std::to_string(30 + random() % 8) + ";" + std::to_string(40 + random() % 8) +
                   "m";
            const int run = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < run && x < 79; ++i, ++x) art += shades[random() % 8];
        }
        art += "\r\n";
    }
    return art;
}

void BM_AnsiReading(benchmark::State& state) {
    const std::string art = scene_art(static_cast<int>(state.range(0)));
    const FileBytes bytes(art.begin(), art.end());
    for (auto _ : state) {
        auto picture = read_ansi(bytes);
        benchmark::DoNotOptimize(picture.cells().bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_AnsiReading)->Arg(150)->Arg(20000)->Unit(benchmark::kMillisecond);

// A hostile file of 1 MiB: a cell drawn 9999 lines down, then "ESC[H ESC[J" (arg 0) or
// "ESC[2J", a cell 9999 lines down (arg 1) over and over. The erases' work limit bounds it.
void BM_AnsiRepeatedErases(benchmark::State& state) {
    const std::string unit = state.range(0) == 0 ? "\x1b[H\x1b[J" : "\x1b[2J\x1b[9999Bx";
    std::string art = "x\x1b[9999Bx";
    while (art.size() < (std::size_t{1} << 20)) art += unit;
    const FileBytes bytes(art.begin(), art.end());
    for (auto _ : state) {
        auto picture = read_ansi(bytes);
        benchmark::DoNotOptimize(picture.cells().bytes.data());
    }
}
BENCHMARK(BM_AnsiRepeatedErases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Show150Lines(benchmark::State& state) {
    const std::string art = scene_art(kPictureLines);
    const auto picture = read_ansi(FileBytes(art.begin(), art.end()));
    const auto mode = state.range(0) ? ColourMode::kTrueColour : ColourMode::kSixteen;
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = terminal_art_bytes(picture.cells(), mode, BlinkMeaning::kBlink);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["output_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Show150Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One 150-line art file in a fresh directory for the conversions.
class ArtFile {
  public:
    ArtFile() {
        directory_ = std::filesystem::temp_directory_path() /
                     ("glyphora-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
        std::ofstream(directory_ / "art.ans", std::ios::binary) << scene_art(kPictureLines);
    }
    ~ArtFile() { std::filesystem::remove_all(directory_); }
    ArtFile(const ArtFile&) = delete;
    ArtFile& operator=(const ArtFile&) = delete;
    std::string path(const char* name) const { return (directory_ / name).string(); }

  private:
    std::filesystem::path directory_;
};

void run_command(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

// The whole `glyphora show` process, start-up included.
void BM_ShowCommand(benchmark::State& state) {
    const ArtFile art;
    run_command(state,
                std::string("'" GLYPHORA_BINARY "' show '") + art.path("art.ans") + "' >/dev/null");
}
BENCHMARK(BM_ShowCommand)->Unit(benchmark::kMillisecond);

// A new PNG each time, as both commands write it; replacing an existing file costs glyphora
// an fsync more (the replaced file must not be lost to a power cut).
void BM_ConvertToPng_Glyphora(benchmark::State& state) {
    const ArtFile art;
    const bool replacing = state.range(0) != 0;
    run_command(state, std::string(replacing ? "" : "rm -f '" + art.path("art.png") + "' && ") +
                           "'" GLYPHORA_BINARY "' convert '" + art.path("art.ans") + "' '" +
                           art.path("art.png") + "'");
}
BENCHMARK(BM_ConvertToPng_Glyphora)
    ->ArgName("replacing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_ConvertToPng_AnsiloveCommand(benchmark::State& state) {
    const ArtFile art;
    run_command(state, "rm -f '" + art.path("art.png") + "' && ansilove -q -o '" +
                           art.path("art.png") + "' '" + art.path("art.ans") + "' >/dev/null");
}
BENCHMARK(BM_ConvertToPng_AnsiloveCommand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
