// Cost of each save format's writer on the full 150-line picture: building the file's bytes,
// and for two of them the whole write through the file layer (temporary file and rename).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "codecs/ansi_export.h"
#include "codecs/dmp_image.h"
#include "codecs/plain_export.h"
#include "codecs/source_export.h"
#include "core/file_system.h"
#include "core/machine.h"
#include "core/screen_image.h"
#include "core/screen_image_codec.h"
#include "platform/scripted/scripted_host.h"

namespace glyphora {
namespace {

// Seven benchmarks pass a lambda to run_writer, which makes the picture once and then times the
// lambda alone, in memory. The two ending in _file prepare a scratch directory and a picture
// first, then time repeated writes to one file name there. The registrations at the bottom hand
// them to the main function that the benchmark library supplies.
constexpr SaveRange kWholePicture{1, kPictureLines};

// Every character value, and an attribute that changes at every cell: the most escape
// sequences for the ANSI writer.
DisplayMemory every_byte_picture() {
    DisplayMemory memory;
    // A cell is two bytes, character then attribute. As 5 and 256 share no factor, the attribute
    // also takes all 256 values: cell 51 gets 255, cell 52 gets 260 % 256 = 4.
    for (int k = 0; k < kPictureLines * kColumns; ++k) {
        memory.set_byte(kPictureStoreOffset + 2 * k, k % 256);
        memory.set_byte(kPictureStoreOffset + 2 * k + 1, (k * 5) % 256);
    }
    return memory;
}

template <typename Build>
void run_writer(benchmark::State& state, Build build) {
    const DisplayMemory memory = every_byte_picture();
    std::size_t size = 0;
    for (auto _ : state) {
        FileBytes bytes = build(memory);
        size = bytes.size();
        // Without this the optimiser could drop work whose result is not read.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void ansi(benchmark::State& state) {
    run_writer(state, [](const DisplayMemory& m) {
        return ansi_file_bytes(store_lines(m, kWholePicture));
    });
}
void assembler(benchmark::State& state) {
    run_writer(state, [](const DisplayMemory& m) {
        return assembler_file_bytes(m, kWholePicture, "PIC");
    });
}
void c_source(benchmark::State& state) {
    run_writer(state, [](const DisplayMemory& m) { return c_file_bytes(m, kWholePicture, "PIC"); });
}
void pascal(benchmark::State& state) {
    run_writer(state,
               [](const DisplayMemory& m) { return pascal_file_bytes(m, kWholePicture, "PIC"); });
}
void ascii(benchmark::State& state) {
    run_writer(state, [](const DisplayMemory& m) { return ascii_file_bytes(m, kWholePicture); });
}
void x_trakker(benchmark::State& state) {
    run_writer(state, [](const DisplayMemory& m) { return cnv_file_bytes(m, 123); });
}
void dmp(benchmark::State& state) {
    run_writer(state,
               [](const DisplayMemory& m) { return dmp_image_bytes(m, kColourSegment, 126); });
}

// A directory of its own for the file benchmarks, removed afterwards.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::random_device random;
        // create_directory returns false for a name that exists, so numbers are drawn until the
        // directory is new. The destructor deletes everything under it, so an existing one must
        // not be adopted.
        do {
            path_ = std::filesystem::temp_directory_path() /
                    ("glyphora-bench-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~ScratchDirectory() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would delete the directory while the original still uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void ansi_file(benchmark::State& state) {
    const ScratchDirectory directory;
    const FileSystem files(directory.path());
    const DisplayMemory memory = every_byte_picture();
    // Building the bytes is timed too, so the difference from ansi is the file's cost. From the
    // second pass on, the write replaces an existing file.
    for (auto _ : state)
        files.write_file("PIC.ANS", ansi_file_bytes(store_lines(memory, kWholePicture)));
}

void banner_file(benchmark::State& state) {
    const ScratchDirectory directory;
    ScriptedHost host;
    Machine machine(host, FileSystem(directory.path()));
    machine.memory = every_byte_picture();
    for (auto _ : state)
        write_screen_image(machine, "PIC.BAN", kPictureStoreOffset, kPictureStoreBytes);
}

BENCHMARK(ansi);
BENCHMARK(assembler);
BENCHMARK(c_source);
BENCHMARK(pascal);
BENCHMARK(ascii);
BENCHMARK(x_trakker);
BENCHMARK(dmp);
BENCHMARK(ansi_file);
BENCHMARK(banner_file);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
