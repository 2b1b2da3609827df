// Size of the ANSI that convert writes against the scene's own files: every ANSI file in the
// art directory (GLYPHORA_ART_DIR, else the one next to the repository) read and written
// again, where the whole picture fits the 80 x 150 store. Counters: each file's ratio, the
// ratio of all bytes written to all bytes read (without SAUCE records), and the same for the
// editor's save form (`--as-saved`) for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/ansi_export.h"
#include "codecs/ansi_reader.h"
#include "codecs/sauce.h"
#include "codecs/scene_ansi.h"

namespace glyphora {
namespace {

std::filesystem::path art_directory() {
    if (const char* directory = std::getenv("GLYPHORA_ART_DIR")) return directory;
    return GLYPHORA_DEFAULT_ART_DIR;
}

bool is_ansi_name(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ans";
}

struct ArtFile {
    std::string name;
    FileBytes bytes;
};

// The files whose whole picture the store holds; the others would be compared cut.
std::vector<ArtFile> ansi_art() {
    std::vector<ArtFile> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(art_directory(), error)) {
        if (!entry.is_regular_file() || !is_ansi_name(entry.path())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        FileBytes bytes(std::istreambuf_iterator<char>(in), {});
        const DecodedPicture picture = read_ansi(bytes);
        if (picture.rows > kPictureLines || picture.columns > kColumns) continue;
        files.push_back({entry.path().filename().string(), std::move(bytes)});
    }
    std::sort(files.begin(), files.end(),
              [](const ArtFile& a, const ArtFile& b) { return a.name < b.name; });
    return files;
}

// The picture as convert writes it: the rows the input covered, as wide as its SAUCE record
// says (else 80).
FileBytes rewritten(const FileBytes& file) {
    const DecodedPicture picture = read_ansi(file);
    const int rows = std::max(picture.lines_used, 1);
    const int columns = picture.sauce && picture.sauce->columns() > 0
                            ? std::min(picture.sauce->columns(), kColumns)
                            : kColumns;
    std::vector<std::uint8_t> cells;
    for (int row = 0; row < rows; ++row) {
        const auto line = std::span(picture.memory.bytes())
                              .subspan(static_cast<std::size_t>(picture_offset(0, row)),
                                       static_cast<std::size_t>(columns) * 2);
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return scene_ansi({columns, rows, cells}, columns).bytes;
}

void scene_ansi_sizes(benchmark::State& state) {
    const std::vector<ArtFile> files = ansi_art();
    if (files.empty()) {
        state.SkipWithError("no ANSI art found; set GLYPHORA_ART_DIR");
        return;
    }
    double written = 0;
    double read = 0;
    for (auto _ : state) {
        written = 0;
        read = 0;
        for (const ArtFile& file : files) {
            const FileBytes bytes = rewritten(file.bytes);
            written += static_cast<double>(bytes.size());
            read += static_cast<double>(split_sauce(file.bytes).content.size());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    for (const ArtFile& file : files) {
        const double own = static_cast<double>(split_sauce(file.bytes).content.size());
        state.counters[file.name] = static_cast<double>(rewritten(file.bytes).size()) / own;
    }
    state.counters["all"] = written / read;
    double saved = 0;
    for (const ArtFile& file : files) {
        const DecodedPicture picture = read_ansi(file.bytes);
        saved += static_cast<double>(
            ansi_file_bytes(picture.memory, {1, std::max(picture.lines_used, 1)}).size());
    }
    state.counters["all_as_saved"] = saved / read;
}
BENCHMARK(scene_ansi_sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
