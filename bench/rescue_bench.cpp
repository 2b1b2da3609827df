// Undo and redo of one step (a small stroke and a full clear), the history's size after many
// small strokes, and the rescue file's writes: the emergency write, the autosave on the
// editor's thread and the crash handler's write.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>

#include "app/rescue_messages.h"
#include "core/rescue.h"
#include "editor/undo_history.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

PictureBytes numbered_picture(int seed) {
    PictureBytes picture;
    for (std::size_t at = 0; at < picture.size(); ++at)
        picture[at] = static_cast<std::uint8_t>((at * 7 + seed) % 251);
    return picture;
}

// One undo and one redo of a step of `cells` changed cells.
void undo_and_redo(benchmark::State& state) {
    const auto cells = static_cast<std::size_t>(state.range(0));
    UndoHistory history;
    PictureBytes picture = numbered_picture(0);
    history.reset(picture);
    for (std::size_t cell = 0; cell < cells; ++cell) picture[cell * 2] ^= 0xFF;
    history.record(picture);
    for (auto _ : state) {
        history.undo(picture);
        history.redo(picture);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetLabel(cells == 12000 ? "a full clear" : "a stroke");
}
BENCHMARK(undo_and_redo)->Arg(20)->Arg(12000)->Unit(benchmark::kMicrosecond);

// The end of an action: the picture compared with the last one and the step stored.
void record_a_stroke(benchmark::State& state) {
    UndoHistory history;
    PictureBytes picture = numbered_picture(0);
    history.reset(picture);
    int stroke = 0;
    for (auto _ : state) {
        for (int cell = 0; cell < 20; ++cell)
            picture[static_cast<std::size_t>((stroke * 40 + cell * 2) % 24000)] ^= 0x55;
        ++stroke;
        history.record(picture);
    }
}
BENCHMARK(record_a_stroke)->Unit(benchmark::kMicrosecond);

// 10,000 strokes of 20 cells each: the history's bytes as it counts them, and as the heap does.
void history_of_ten_thousand_strokes(benchmark::State& state) {
    std::size_t bytes = 0;
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t heap_before = mallinfo2().uordblks;
        UndoHistory history;
        PictureBytes picture = numbered_picture(0);
        history.reset(picture);
        for (int stroke = 0; stroke < 10'000; ++stroke) {
            for (int cell = 0; cell < 20; ++cell)
                picture[static_cast<std::size_t>((stroke * 40 + cell * 2) % 24000)] ^= 0x55;
            history.record(picture);
        }
        bytes = history.bytes_used();
        heap = mallinfo2().uordblks - heap_before;
    }
    state.counters["history_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["heap_MB"] = static_cast<double>(heap) / (1 << 20);
}
BENCHMARK(history_of_ten_thousand_strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A changed picture handed to the rescue at the end of an action (the copy kept ready).
void picture_changed(benchmark::State& state) {
    testing::TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    const PictureBytes picture = numbered_picture(1);
    for (auto _ : state) rescue.picture_changed(picture);
}
BENCHMARK(picture_changed)->Unit(benchmark::kMicrosecond);

// The rescue file written once more (temporary file, fsync, rename): the emergency write.
void rescue_write(benchmark::State& state) {
    testing::TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    int seed = 0;
    for (auto _ : state) {
        rescue.picture_changed(numbered_picture(++seed));
        benchmark::DoNotOptimize(rescue.write());
    }
}
BENCHMARK(rescue_write)->Unit(benchmark::kMillisecond);

// The autosave as the editor's thread sees it: the write into the page cache; the flush and
// the rename run on the rescue's own thread (waited for before the next one, outside the
// timing).
void autosave_on_the_editors_thread(benchmark::State& state) {
    testing::TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rescue.write();  // waits for the last flush
        rescue.picture_changed(numbered_picture(++seed));
        state.ResumeTiming();
        rescue.autosave(Rescue::Clock::now() + Rescue::kAutosaveInterval);
    }
}
BENCHMARK(autosave_on_the_editors_thread)->Unit(benchmark::kMillisecond)->Iterations(300);

// The crash handler's write of the image kept ready.
void rescue_write_from_signal(benchmark::State& state) {
    testing::TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    int seed = 0;
    for (auto _ : state) {
        rescue.picture_changed(numbered_picture(++seed));
        benchmark::DoNotOptimize(rescue.write_from_signal());
    }
}
BENCHMARK(rescue_write_from_signal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
