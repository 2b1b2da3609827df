// The cost of loading: the chooser's listing of a large directory, opening a listed name
// there, and the ASCII import of a megabyte text file, which must stop reading where the
// import ends. The bytes_read counter is what the process read from the file per import.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/console.h"
#include "core/display_memory.h"
#include "core/dos_name.h"
#include "core/file_system.h"
#include "core/machine.h"
#include "editor/editor.h"
#include "files/ascii_import.h"
#include "files/directory_listing.h"
#include "platform/scripted/scripted_host.h"
#include "support/bytes_read.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

constexpr int kDirectoryFiles = 10'000;
constexpr std::size_t kImportFileBytes = 1'000'000;

enum class Names { kShort, kLong };

// A directory of 10,000 DMP files, all listed by "*.DMP": 8.3 names, or long names that
// each need an alias.
class LargeDirectory {
  public:
    explicit LargeDirectory(Names names) {
        char name[32];
        for (int n = 0; n < kDirectoryFiles; ++n) {
            if (names == Names::kShort)
                std::snprintf(name, sizeof name, "F%05d.DMP", n);
            else
                std::snprintf(name, sizeof name, "picture number %05d.dmp", n);
            std::ofstream(directory_.path() / name) << 'x';
        }
    }
    const std::filesystem::path& path() const { return directory_.path(); }

  private:
    testing::TemporaryDirectory directory_;
};

void list_large_directory(benchmark::State& state, Names names) {
    const LargeDirectory directory(names);
    const FileSystem files(directory.path());
    DisplayMemory memory;
    Console console(memory);
    for (auto _ : state) {
        console.set_colours(7, 0);
        console.clear_screen();
        console.set_cursor(3, 1);
        write_directory_listing(console, files, "*.DMP");
        benchmark::DoNotOptimize(memory.bytes().data());
    }
    state.counters["entries"] = kDirectoryFiles;
}

void BM_ListingOf10000Files(benchmark::State& state) {
    list_large_directory(state, Names::kShort);
}
BENCHMARK(BM_ListingOf10000Files)->Unit(benchmark::kMillisecond);

void BM_ListingOf10000LongNames(benchmark::State& state) {
    list_large_directory(state, Names::kLong);
}
BENCHMARK(BM_ListingOf10000LongNames)->Unit(benchmark::kMillisecond);

// The loader's open of the name chosen from such a listing, an alias in the middle.
void BM_OpenAliasAmong10000LongNames(benchmark::State& state) {
    const LargeDirectory directory(Names::kLong);
    const FileSystem files(directory.path());
    const DirectoryEntry middle = files.list("*.DMP")[kDirectoryFiles / 2];
    const std::string chosen = ShortName{middle.name, middle.extension}.text();
    for (auto _ : state) benchmark::DoNotOptimize(files.open_for_reading(chosen).size());
}
BENCHMARK(BM_OpenAliasAmong10000LongNames)->Unit(benchmark::kMillisecond);

void import_megabyte(benchmark::State& state, const std::string& text) {
    testing::TemporaryDirectory directory;
    std::ofstream(directory.path() / "BIG.ASC", std::ios::binary) << text;
    ScriptedHost host;
    Machine machine(host, FileSystem(directory.path()));
    Editor editor(machine);
    std::uint64_t bytes_read = 0;
    for (auto _ : state) {
        const auto before = testing::bytes_read_by_process();
        import_ascii(editor, "BIG.ASC");
        const auto after = testing::bytes_read_by_process();
        if (before && after) bytes_read += *after - *before;
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["bytes_read"] =
        benchmark::Counter(static_cast<double>(bytes_read), benchmark::Counter::kAvgIterations);
}

void BM_ImportOf1MBTextLines(benchmark::State& state) {
    std::string text;
    for (int n = 1; text.size() < kImportFileBytes; ++n)
        text += "line " + std::to_string(n) + " of a long text file\r\n";
    import_megabyte(state, text);
}
BENCHMARK(BM_ImportOf1MBTextLines)->Unit(benchmark::kMicrosecond);

void BM_ImportOf1MBWithoutLineEnds(benchmark::State& state) {
    import_megabyte(state, std::string(kImportFileBytes, 'z'));
}
BENCHMARK(BM_ImportOf1MBWithoutLineEnds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
