// Size of the ANSI that convert writes against the scene's own files: every ANSI file in the
// art directory (GLYPHORA_ART_DIR, else the one next to the repository) read and written
// again, the whole picture. Counters: each file's ratio, the ratio of all bytes written to all
// bytes read (without SAUCE records), and the same for the form with a 12-byte sequence at each
// change (the save dialog's) for comparison.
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

std::vector<ArtFile> ansi_art() {
    std::vector<ArtFile> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(art_directory(), error)) {
        if (!entry.is_regular_file() || !is_ansi_name(entry.path())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back(
            {entry.path().filename().string(), FileBytes(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(files.begin(), files.end(),
              [](const ArtFile& a, const ArtFile& b) { return a.name < b.name; });
    return files;
}

// The whole picture as convert writes it, with the record it needs for its width (not
// counted: the input's is not either).
FileBytes rewritten(const FileBytes& file) {
    const DecodedPicture picture = read_ansi(file);
    return scene_ansi(picture.cells(), picture.cells().columns).bytes;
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
    for (const ArtFile& file : files)
        saved += static_cast<double>(ansi_file_bytes(read_ansi(file.bytes).cells()).size());
    state.counters["all_as_saved"] = saved / read;
}
BENCHMARK(scene_ansi_sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphora

BENCHMARK_MAIN();
