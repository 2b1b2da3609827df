// Every writer of the program on a disk that is full or read-only, as a small tmpfs makes it:
// the editor's saves, the shell's parking file and the command line's output. Each reports the
// fault its own way, keeps the previous file and leaves nothing of the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cli/host_files.h"
#include "core/failure.h"
#include "core/file_system.h"
#include "core/parking_file.h"
#include "support/small_tmpfs.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

using testing::names_in;

namespace fs = std::filesystem;
using testing::SmallTmpfs;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the writer reported: a failure code, or the command line's reason.
std::string outcome_of(const std::function<void()>& write) {
    try {
        write();
    } catch (const Failure& failure) {
        return std::to_string(failure.code());
    } catch (const FileError& error) {
        return error.what();
    }
    return "written";
}

TEST(DiskFaults, EveryWriterKeepsThePreviousFileAndLeavesNothingOfTheNew) {
    const std::vector<std::uint8_t> picture(24007, 0xB0);
    const struct {
        const char* name;
        std::function<void(const fs::path& directory)> write;
        std::string when_full;
        std::string when_read_only;
    } writers[] = {
        {"an editor's save",
         [&](const fs::path& directory) { FileSystem(directory).write_file("PIC.BAN", picture); },
         std::to_string(failure_code::kDiskFull), std::to_string(failure_code::kPermissionDenied)},
        {"the parking file",
         [&](const fs::path& directory) {
             ParkingFile::create(directory, "GLYPHRA.TMP", picture, [](auto) {});
         },
         std::to_string(failure_code::kDiskFull), std::to_string(failure_code::kPermissionDenied)},
        {"the command line's output",
         [&](const fs::path& directory) {
             write_output_file((directory / "PIC.BAN").string(), picture);
         },
         "No space left on device", "Read-only file system"},
    };
    for (const auto& writer : writers) {
        for (const bool read_only : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (read_only ? ", read-only" : ", full"));
            SmallTmpfs tmpfs(32 * 1024);
            if (!tmpfs.mounted()) {
                GTEST_SKIP() << tmpfs.why_not();
            }
            std::ofstream(tmpfs.path() / "PIC.BAN") << "previous";
            ASSERT_TRUE(read_only ? tmpfs.make_read_only() : tmpfs.fill());
            const auto before = names_in(tmpfs.path());
            EXPECT_EQ(outcome_of([&] { writer.write(tmpfs.path()); }),
                      read_only ? writer.when_read_only : writer.when_full);
            EXPECT_EQ(read_text(tmpfs.path() / "PIC.BAN"), "previous");
            EXPECT_EQ(names_in(tmpfs.path()), before);
        }
    }
}

}  // namespace
}  // namespace glyphora
