/*
 * Converts many files into one directory on several threads. convert_many makes the directory,
 * derives the output names and settles which inputs are refused before any thread starts. The
 * workers then claim indexes from one atomic counter, collect each file's messages separately and
 * hand them to BatchReport, whose mutex guards the counts and the stream. The exit status is read
 * from the report after the threads have joined.
 */
#include "cli/batch_convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "core/control_sequences.h"
#include "core/quoted_name.h"

namespace glyphora {

namespace {

constexpr std::string_view kProgram = "glyphora: ";
constexpr std::string_view kLineStart = "\r";
constexpr std::string_view kEraseLine = joined<kLineStart, kEraseToLineEnd>;

// The file a name leads to, if it exists.
std::optional<std::pair<dev_t, ino_t>> identity_of(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so two names of one file give the same pair. Any failure counts
    // as no file.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// Why an input is not converted although it may be readable: its output is an earlier
// input's, or another input of the run (which may still be being read).
std::vector<std::string> refusals(std::span<const std::string> inputs,
                                  std::span<const std::string> outputs) {
    std::map<std::pair<dev_t, ino_t>, std::size_t> input_at;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (const auto identity = identity_of(inputs[i])) input_at.try_emplace(*identity, i);
    std::vector<std::string> reasons(inputs.size());
    std::map<std::string_view, std::size_t> first_of;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Outputs are compared as text: a/x.ans and b/x.bin both give out/x.png, so the second is
        // refused. The keys are views into `outputs`, which outlives the map.
        const auto [at, added] = first_of.try_emplace(outputs[i], i);
        if (!added) {
            reasons[i] =
                quoted_name(outputs[i]) + " is the output of " + quoted_name(inputs[at->second]);
            continue;
        }
        // An output that does not exist yet has no identity and so cannot be an input.
        const auto identity = identity_of(outputs[i]);
        const auto input = identity ? input_at.find(*identity) : input_at.end();
        // An output that is the same file as its own input is not refused here; it goes on to
        // convert_one.
        if (input != input_at.end() && identity != identity_of(inputs[i]))
            reasons[i] = quoted_name(outputs[i]) + " is read as " +
                         quoted_name(inputs[input->second]) + " in this run";
    }
    return reasons;
}

// The messages of finished files and the progress line below them.
class BatchReport {
  public:
    BatchReport(std::ostream& err, std::size_t total, bool show_progress)
        : err_(err), total_(total), show_progress_(show_progress) {}

    // Called from several threads. The lock covers the counts and the printing, so one file's
    // messages stay together.
    void finished(bool written, const std::string& messages) {
        const std::scoped_lock lock(mutex_);
        ++done_;
        if (!written) ++failed_;
        // The progress line has no line break, so it is erased before messages take its place.
        // Messages have to end in a line break, or the next progress line would overwrite them.
        if (show_progress_ && !messages.empty()) err_ << kEraseLine;
        err_ << messages;
        if (show_progress_) {
            err_ << '\r' << kProgram << done_ << " of " << total_ << " files";
            if (failed_ > 0) err_ << ", " << failed_ << " failed";
            err_ << kEraseToLineEnd << std::flush;
        }
    }

    // Takes the progress line away; whether every file was written.
    bool close() {
        // Takes no lock because convert_many calls it after the workers have joined.
        if (show_progress_) err_ << kEraseLine << std::flush;
        return failed_ == 0;
    }

  private:
    std::ostream& err_;
    std::mutex mutex_;
    std::size_t total_;
    // Counts failed and refused files too, so it reaches total_ at the end.
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    bool show_progress_;
};

}  // namespace

std::string batch_output_name(const std::string& out_dir, const std::string& input,
                              std::string_view extension) {
    std::string name = std::filesystem::path(input).filename().string();
    const auto dot = name.find_last_of('.');
    // Only the last extension goes: pic.v2.ans becomes pic.v2.png. A leading dot is no extension,
    // so .ans becomes .ans.png.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return (std::filesystem::path(out_dir) / (name + '.' + std::string(extension))).string();
}

int convert_many(const BatchRequest& request, std::ostream& err, const ConvertOne& convert_one) {
    std::error_code error;
    // Makes one level only: a missing parent is an error, while a directory that already exists is
    // not.
    std::filesystem::create_directory(request.out_dir, error);
    if (error) {
        err << kProgram << quoted_name(request.out_dir) << ": " << quoted_name(error.message())
            << '\n';
        return kExitFailedFile;
    }
    const auto& inputs = request.inputs;
    std::vector<std::string> outputs;
    outputs.reserve(inputs.size());
    for (const std::string& input : inputs)
        outputs.push_back(batch_output_name(request.out_dir, input, request.extension));
    const auto refused = refusals(inputs, outputs);

    BatchReport report(err, inputs.size(), request.show_progress);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        // Each index is handed out once. Every worker draws one index past the end before it
        // stops.
        for (std::size_t i = next++; i < inputs.size(); i = next++) {
            std::ostringstream messages;
            bool written = false;
            // A refused input leaves `written` false and so counts as failed.
            if (!refused[i].empty()) {
                messages << kProgram << quoted_name(inputs[i]) << ": Not converted: " << refused[i]
                         << '\n';
            } else {
                // Runs on several threads at once, so convert_one must allow that. An exception
                // leaving it on one of the started threads would end the program.
                written = convert_one(inputs[i], outputs[i], messages);
            }
            report.finished(written, messages.str());
        }
    };
    // hardware_concurrency may return 0, which becomes 1; 8 processors and 3 inputs give 3
    // workers. std::clamp needs its upper bound to be at least 1, so the inputs must not be empty.
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, inputs.size());
    {
        std::vector<std::jthread> threads;
        // Counts from 1 because the calling thread is a worker too. The block's end joins the
        // others before the report is closed.
        for (std::size_t worker = 1; worker < workers; ++worker) threads.emplace_back(work);
        work();
    }
    return report.close() ? kExitSuccess : kExitFailedFile;
}

}  // namespace glyphora
