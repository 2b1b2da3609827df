// `glyphora convert --out-dir` on 32 pieces of 80 x 25 art against the same files converted
// one process at a time, by glyphora and by the `ansilove` command.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#ifndef GLYPHORA_SCENE_ART
#define GLYPHORA_SCENE_ART ""
#endif

namespace {

constexpr int kFiles = 32;

// The pieces in a fresh directory, art00.ans to art31.ans, and an output directory beside.
class ArtDirectory {
  public:
    ArtDirectory() {
        directory_ = std::filesystem::temp_directory_path() /
                     ("glyphora-batch-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
        for (int n = 0; n < kFiles; ++n) {
            const std::string name = (n < 10 ? "art0" : "art") + std::to_string(n) + ".ans";
            std::filesystem::copy_file(GLYPHORA_SCENE_ART, directory_ / name);
        }
    }
    ~ArtDirectory() { std::filesystem::remove_all(directory_); }
    ArtDirectory(const ArtDirectory&) = delete;
    ArtDirectory& operator=(const ArtDirectory&) = delete;

    // Runs a shell line in the directory, with an empty output directory each time.
    void run(benchmark::State& state, const std::string& line) const {
        const std::string command = "cd '" + directory_.string() +
                                    "' && rm -rf out && mkdir out && " + line + " >/dev/null";
        for (auto _ : state) {
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError(("failed: " + line).c_str());
                return;
            }
        }
        state.counters["files"] = kFiles;
    }

  private:
    std::filesystem::path directory_;
};

const char* format_of(const benchmark::State& state) {
    return state.range(0) == 0 ? "png" : "ans";
}

void BM_OutDir(benchmark::State& state) {
    const ArtDirectory art;
    art.run(state, std::string("'" GLYPHORA_BINARY "' convert --to ") + format_of(state) +
                       " --out-dir out *.ans");
}
BENCHMARK(BM_OutDir)->ArgName("ans")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FileByFile(benchmark::State& state) {
    const ArtDirectory art;
    art.run(state, std::string("for f in *.ans; do '" GLYPHORA_BINARY "' convert \"$f\" "
                               "\"out/${f%.ans}.") +
                       format_of(state) + "\" || exit 1; done");
}
BENCHMARK(BM_FileByFile)->ArgName("ans")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FileByFile_AnsiloveCommand(benchmark::State& state) {
    const ArtDirectory art;
    art.run(state,
            "for f in *.ans; do ansilove -q -o \"out/${f%.ans}.png\" \"$f\" || exit 1; done");
}
BENCHMARK(BM_FileByFile_AnsiloveCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
