/*
 * Runs FileWriter against real directories and checks what is left on disk after a writer has
 * placed its file, been refused a name, gone out of scope unplaced, been killed or run out of
 * space. A test opens the target directory first and lends the raw descriptor to the writer, so
 * the Descriptor has to outlive it. The calls go construct, write, place, and each reports an
 * errno value, with 0 for success. Leftovers are mostly counted after the writer's scope has
 * closed, since its destructor takes part in the result.
 */
#include "core/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/small_tmpfs.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

using testing::names_in;

namespace fs = std::filesystem;
using testing::SmallTmpfs;
using testing::TemporaryDirectory;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a text
    // mismatch.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The span is a view, not a copy: the text must outlive it, which the string literals passed here
// do.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Descriptor open_directory(const fs::path& path) {
    return Descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Both kinds of temporary file, named or not: the same outcome for each way of placing.
TEST(FileWriter, AFileIsPlacedWholeOrNotAtAll) {
    for (const auto kind : {TemporaryKind::kUnnamedWherePossible, TemporaryKind::kNamed}) {
        SCOPED_TRACE(kind == TemporaryKind::kNamed ? "named" : "unnamed");
        TemporaryDirectory directory;
        std::ofstream(directory.path() / "old") << "old";
        const Descriptor held = open_directory(directory.path());
        {
            FileWriter writer(held.get(), 0644, kind);
            ASSERT_EQ(writer.error(), 0);
            EXPECT_EQ(writer.write(bytes_of("new")), 0);
            EXPECT_EQ(writer.place("old", Placement::kReplace), 0);
            EXPECT_TRUE(writer.placed());
        }
        EXPECT_EQ(read_text(directory.path() / "old"), "new");
        {
            FileWriter writer(held.get(), 0644, kind);
            EXPECT_EQ(writer.write(bytes_of("other")), 0);
            // A refused name does not use up the writer: the bytes already written stay with it
            // and go to "fresh" next.
            EXPECT_EQ(writer.place("old", Placement::kNewName), EEXIST);
            EXPECT_EQ(writer.place("fresh", Placement::kNewName), 0) << "another name may follow";
        }
        EXPECT_EQ(read_text(directory.path() / "old"), "new");
        EXPECT_EQ(read_text(directory.path() / "fresh"), "other");
        {
            FileWriter writer(held.get(), 0644, kind);
            EXPECT_EQ(writer.write(bytes_of("dropped")), 0);
        }  // never placed
        // The names are compared in order, and a forgotten temporary would appear as a third
        // entry.
        EXPECT_EQ(names_in(directory.path()), (std::vector<std::string>{"fresh", "old"}));
    }
}

TEST(FileWriter, APlantedLinkIsReplacedNeverWrittenThrough) {
    TemporaryDirectory directory;
    const auto victim = directory.path() / "victim";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, directory.path() / "target");
    const Descriptor held = open_directory(directory.path());
    FileWriter writer(held.get(), 0600);
    EXPECT_EQ(writer.write(bytes_of("picture")), 0);
    // The link itself counts as an existing name here. Replacing it swaps the directory entry, so
    // the file it points to keeps its text.
    EXPECT_EQ(writer.place("target", Placement::kNewName), EEXIST);
    EXPECT_EQ(writer.place("target", Placement::kReplace), 0);
    EXPECT_FALSE(fs::is_symlink(directory.path() / "target"));
    EXPECT_EQ(read_text(directory.path() / "target"), "picture");
    EXPECT_EQ(read_text(victim), "keep");
}

// The sweep at the next start: a temporary of a writer that still runs is never taken for
// stale, one whose writer was killed is. Each writer is a real process.
TEST(FileWriter, OnlyAKilledWritersTemporaryIsStale) {
    TemporaryDirectory directory;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer_process = ::fork();
    ASSERT_GE(writer_process, 0);
    if (writer_process == 0) {
        const Descriptor held = open_directory(directory.path());
        FileWriter writer(held.get(), 0600, TemporaryKind::kNamed);
        const bool written = writer.write(bytes_of("half a picture")) == 0;
        // One byte tells the parent that the temporary exists and whether the write succeeded.
        // _Exit skips destructors, so the child cannot tidy up on this path.
        if (::write(ready[1], written ? "y" : "n", 1) != 1) std::_Exit(2);
        ::pause();  // killed here, the file half written
        std::_Exit(0);
    }
    ::close(ready[1]);
    char written = 0;
    // Blocks until the child reports. The parent's own write end is closed by now, so a child that
    // dies early gives end of file instead of a hang.
    ASSERT_EQ(::read(ready[0], &written, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(written, 'y');
    const auto names = names_in(directory.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with(".glyphora-" + std::to_string(writer_process) + "-"));
    const Descriptor held = open_directory(directory.path());
    // A start time one hour ahead makes the file old enough, leaving the running writer as the
    // only reason to spare it.
    const auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
    EXPECT_FALSE(is_stale_temporary(held.get(), names[0], later)) << "its writer still runs";
    ::kill(writer_process, SIGKILL);
    ::waitpid(writer_process, nullptr, 0);
    // Same file and same time as before; only the writer's death, completed by waitpid, changes
    // the answer.
    EXPECT_TRUE(is_stale_temporary(held.get(), names[0], later));
    EXPECT_FALSE(is_stale_temporary(held.get(), names[0],
                                    std::chrono::system_clock::now() - std::chrono::hours(1)))
        << "written after the sweeping program started";
}

// A disk that fills up while the file is written: the errno reaches the caller and nothing of
// the file remains, named or not.
TEST(FileWriter, AFullDiskLeavesNothing) {
    for (const auto kind : {TemporaryKind::kUnnamedWherePossible, TemporaryKind::kNamed}) {
        SCOPED_TRACE(kind == TemporaryKind::kNamed ? "named" : "unnamed");
        SmallTmpfs tmpfs(32 * 1024);
        // The skip leaves the whole test, so the second kind is not tried either.
        if (!tmpfs.mounted()) {
            GTEST_SKIP() << tmpfs.why_not();
        }
        const Descriptor held = open_directory(tmpfs.path());
        {
            FileWriter writer(held.get(), 0600, kind);
            ASSERT_EQ(writer.error(), 0);
            // Twice the size of the file system, so the write cannot fit.
            const std::vector<std::uint8_t> big(64 * 1024, 'x');
            EXPECT_EQ(writer.write(big), ENOSPC);
            // The failed write is remembered: place returns its errno again and creates no name.
            EXPECT_EQ(writer.place("big", Placement::kReplace), ENOSPC) << "never a piece";
            EXPECT_FALSE(writer.placed());
        }
        EXPECT_EQ(names_in(tmpfs.path()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace glyphora
