// PNG output against the ansilove command on real art (tests/fixtures/art): one 80 x 25 piece
// and 32 files, as whole processes (glyphora convert, ansilove) and as conversions in one
// process; the PNG files' sizes beside ansilove's. Each output is a new file, as ansilove
// writes it, and each pair of images is checked to be the same size first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "codecs/ansi_reader.h"
#include "codecs/png_image.h"
#include "support/png_pixels.h"

extern char** environ;

namespace glyphora {
namespace {

const std::filesystem::path kArt = GLYPHORA_FIXTURES "/art";
constexpr const char* kPiece = "IBM_PC_80x25.ans";
// The ANSI art whose whole picture the command line renders pixel for pixel as the ansilove
// command does (the 80 x 25 piece's aixterm colours are not read yet: its images differ in
// some cells, not in size or work).
constexpr const char* kFiles[] = {"ANSI-TUT.005.ans", "FL-TUT1.ANS", "MATRIX.ANS", "MB4K.ans",
                                  "us-path.ans"};
constexpr int kBatch = 32;

// Runs a program with its output thrown away; true when it ended with status 0.
bool run_quietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// User and system time of the ended child processes, in seconds.
double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<std::string> glyphora_command(const std::filesystem::path& in,
                                          const std::filesystem::path& out) {
    return {GLYPHORA_BINARY, "convert", in.string(), out.string()};
}

std::vector<std::string> ansilove_command(const std::filesystem::path& in,
                                          const std::filesystem::path& out) {
    return {"ansilove", "-q", "-o", out.string(), in.string()};
}

// A directory of its own for one benchmark's outputs.
class Scratch {
  public:
    Scratch()
        : path_(std::filesystem::temp_directory_path() /
                ("glyphora-png-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::vector<std::filesystem::path> batch_inputs() {
    std::vector<std::filesystem::path> inputs;
    for (int k = 0; k < kBatch; ++k) inputs.push_back(kArt / kFiles[k % std::size(kFiles)]);
    return inputs;
}

using Command = std::vector<std::string> (*)(const std::filesystem::path&,
                                             const std::filesystem::path&);

// Both commands make an image of the same size from every input (the tests compare pixels);
// the PNG bytes of `command` over the inputs, or 0 when one failed or differs.
std::uintmax_t checked_bytes(const std::vector<std::filesystem::path>& inputs, Command command,
                             const Scratch& scratch) {
    std::uintmax_t total = 0;
    for (const auto& input : inputs) {
        const auto ours = scratch / "check-ours.png";
        const auto theirs = scratch / "check-theirs.png";
        if (!run_quietly(glyphora_command(input, ours)) ||
            !run_quietly(ansilove_command(input, theirs)))
            return 0;
        const auto a = testing::decode_png_file(ours);
        const auto b = testing::decode_png_file(theirs);
        if (a.width == 0 || a.width != b.width || a.height != b.height) return 0;
        total += std::filesystem::file_size(command == glyphora_command ? ours : theirs);
    }
    return total;
}

// Runs `command` over the inputs once per iteration, each output a new file.
void run_processes(benchmark::State& state, const std::vector<std::filesystem::path>& inputs,
                   Command command) {
    const Scratch scratch;
    const std::uintmax_t bytes = checked_bytes(inputs, command, scratch);
    if (bytes == 0) {
        state.SkipWithError("a command failed, or the two images differ in size");
        return;
    }
    const double cpu_before = children_cpu_seconds();
    for (auto _ : state) {
        std::vector<std::filesystem::path> outputs;
        for (std::size_t k = 0; k < inputs.size(); ++k)
            outputs.push_back(scratch / (std::to_string(k) + ".png"));
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            if (!run_quietly(command(inputs[k], outputs[k]))) {
                state.SkipWithError("a conversion failed");
                return;
            }
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (const auto& output : outputs) std::filesystem::remove(output);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
    // The processes' own CPU time, which a loaded machine changes less than the time taken.
    state.counters["process_cpu_ms"] = benchmark::Counter(
        (children_cpu_seconds() - cpu_before) * 1000, benchmark::Counter::kAvgIterations);
}

void BM_OnePiece_GlyphoraConvert(benchmark::State& state) {
    run_processes(state, {kArt / kPiece}, glyphora_command);
}
void BM_OnePiece_AnsiloveCommand(benchmark::State& state) {
    run_processes(state, {kArt / kPiece}, ansilove_command);
}
void BM_32Files_GlyphoraConvertRuns(benchmark::State& state) {
    run_processes(state, batch_inputs(), glyphora_command);
}
void BM_32Files_AnsiloveCommandRuns(benchmark::State& state) {
    run_processes(state, batch_inputs(), ansilove_command);
}
BENCHMARK(BM_OnePiece_GlyphoraConvert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePiece_AnsiloveCommand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_32Files_GlyphoraConvertRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_32Files_AnsiloveCommandRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 32 conversions as `glyphora convert IN OUT` each, in this one process: what a batch
// conversion costs without a process start per file.
void BM_32Files_GlyphoraConvertInProcess(benchmark::State& state) {
    const Scratch scratch;
    const auto inputs = batch_inputs();
    const CommandEnvironment environment{
        .today = "20260101", .build_version = "bench", .locale = {}};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            const std::string in = inputs[k].string();
            const std::string out = (scratch / (std::to_string(k) + ".png")).string();
            const std::string_view arguments[] = {"convert", in, out};
            std::ostringstream output;
            std::ostringstream errors;
            if (run_command_line(arguments, output, errors, environment) != kExitSuccess) {
                state.SkipWithError(errors.str().c_str());
                return;
            }
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (std::size_t k = 0; k < inputs.size(); ++k)
            std::filesystem::remove(scratch / (std::to_string(k) + ".png"));
    }
}
BENCHMARK(BM_32Files_GlyphoraConvertInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// The drawing and encoding alone, from the cells of the 80 x 25 piece; and scaled to a
// 256-pixel thumbnail.
void BM_PngImageOfThePiece(benchmark::State& state) {
    std::ifstream in(kArt / kPiece, std::ios::binary);
    const auto picture = read_ansi(FileBytes{std::istreambuf_iterator<char>(in), {}});
    const PngOptions options{8, false, static_cast<int>(state.range(0))};
    std::size_t size = 0;
    for (auto _ : state) {
        const FileBytes png = png_image_bytes(picture.cells(), options);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PngImageOfThePiece)->ArgName("size")->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
