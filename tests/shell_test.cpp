/*
 * Runs the shell command against a scripted host whose callback plays the user's time in the
 * shell. The command parks the picture store in a temporary file, runs the shell, reads the file
 * back and deletes it. Callbacks inspect, change, lock or remove that file in between, and the
 * tests then compare failure code, picture and leftover files. The picture in memory has to
 * survive every failure tried here.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/screen_image_codec.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/panel.h"
#include "screen_cells.h"
#include "support/scenario.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

using testing::ScreenCells;
namespace fs = std::filesystem;

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and refills an existing file, so it remains the same file on disk; the tests rely on
// this to tell an edit in place from a replacement.
void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Another program's lock on a file, held while the object lives: a read lock keeps the file
// from being replaced or deleted, a write lock also from being read.
class LockByAnotherProgram {
  public:
    LockByAnotherProgram(const fs::path& file, short type)
        : descriptor_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        // An open file description lock conflicts with other opens of the file even inside one
        // process, so this test process can play the other program; ordinary record locks wouldn't
        // conflict there. Start and length are 0, which covers the whole file.
        locked_ = descriptor_ >= 0 && ::fcntl(descriptor_, F_OFD_SETLK, &lock) == 0;
    }
    // A copy would close the same descriptor a second time.
    LockByAnotherProgram(const LockByAnotherProgram&) = delete;
    LockByAnotherProgram& operator=(const LockByAnotherProgram&) = delete;
    ~LockByAnotherProgram() {
        // Closing the descriptor releases the lock.
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    bool locked() const { return locked_; }

  private:
    int descriptor_;
    bool locked_ = false;
};

// shell_to_dos called as the loops call it: panel drawn, pointer hidden, a picture in the store,
// a cell painted in the window only, a mark in the copy buffer.
class Shell {
  public:
    Shell() {
        machine.driver.reset();
        editor.view.line = 70;
        // Puts one cell on each line, with column, letter and attribute depending on the line
        // number, so that a shifted or missing line shows up in the comparison.
        for (int line = kFirstViewLine; line < kDisplayLines; ++line)
            machine.memory.put_cell(line % kColumns, line, 'A' + line % 26, line % 128);
        load_window(machine.memory, editor.view);
        // Painted after the window was loaded, so the store doesn't have it yet. It reaches the
        // file only if the command stores the window before parking.
        machine.memory.put_cell(7, 12, 'W', 0x3B);
        machine.memory.put_cell(9, 30, 'C', 0x4C);  // copy buffer
        draw_panel(editor);
        screen = ScreenCells::of(machine.memory);
        parked = machine.memory;
        // Applied to the copy: `parked` shows what the command should write, while the machine
        // still has the W in the window alone.
        store_window(parked, editor.view);
    }

    testing::Scenario scenario;
    // These refer into `scenario`, which therefore has to be declared before them.
    Machine& machine = scenario.machine;
    Editor& editor = scenario.editor;
    ScriptedHost& host = scenario.host;
    ScreenCells screen;    // before the command
    DisplayMemory parked;  // the memory with the window stored

    fs::path temporary_file() const { return scenario.directory.path() / "GLYPHRA.TMP"; }

    // Covers offsets 8000 to 31999, the bytes that get parked. The window and the copy buffer lie
    // below and are checked elsewhere.
    bool picture_intact() const {
        for (int offset = kPictureStoreOffset; offset < kDisplayBytes; ++offset)
            if (machine.memory.byte(offset) != parked.byte(offset)) return false;
        return true;
    }

    // The failure code shell_to_dos ended with, 0 when it returned.
    int run() {
        try {
            shell_to_dos(editor);
        } catch (const Failure& failure) {
            return failure.code();
        }
        return 0;
    }
};

TEST(ShellToDos, ParksThePictureStoreRunsTheShellAndComesBack) {
    Shell shell;
    // The checks inside the callback count for nothing if it isn't called, so the flag is tested
    // afterwards.
    bool ran = false;
    shell.host.set_shell([&](const Machine& machine) {
        ran = true;
        const auto bytes = file_bytes(shell.temporary_file());
        ASSERT_EQ(bytes.size(), 7u + 24000u);
        // Offset 8000 is 0x1F40 and length 24000 is 0x5DC0, low bytes first. With the header the
        // file has 24007 bytes.
        const std::vector<std::uint8_t> header = {0xFD, 0x00, 0xB8, 0x40, 0x1F, 0xC0, 0x5D};
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7), header);
        for (int offset = kPictureStoreOffset; offset < kDisplayBytes; ++offset)
            ASSERT_EQ(bytes[7 + offset - kPictureStoreOffset], shell.parked.byte(offset))
                << "offset " << offset;

        // While the shell runs, the screen is cleared apart from the three message lines.
        ScreenCells expected = ScreenCells::blank(0x0F);
        expected.text(1, 1, "TO RETURN TO GLYPHORA PROFESSIONAL ENTER EXIT.", 0x07);
        expected.text(2, 1, "REMEMBER, TO CHANGE TO THE GLYPHORA PRO DIRECTORY FIRST, COZ", 0x07);
        expected.text(3, 1, "A KIND OF FEATURE (OR 'BUG') WOULD APPEAR..B->>>", 0x07);
        EXPECT_EQ(ScreenCells::of(machine.memory).difference_from(expected), "");
        EXPECT_EQ(machine.console.attribute(), 0x07);
    });
    EXPECT_EQ(shell.run(), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(shell.host.shell_runs(), 1);
    EXPECT_FALSE(fs::exists(shell.temporary_file()));
    EXPECT_TRUE(shell.picture_intact());
    EXPECT_EQ(ScreenCells::of(shell.machine.memory).difference_from(shell.screen), "");
    EXPECT_EQ(shell.scenario.char_at(9, 30), 'C');
    EXPECT_EQ(shell.editor.view.line, 70);
}

TEST(ShellToDos, ReadsBackWhatTheTemporaryFileHolds) {
    Shell shell;
    shell.host.set_shell([&](const Machine&) {
        auto bytes = file_bytes(shell.temporary_file());
        bytes[7 + store_offset_of(picture_line_of(70)) + 2 * 3] = 'R';  // first window line, x 3
        write_bytes(shell.temporary_file(), bytes);
    });
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(shell.scenario.char_at(3, 70), 'R');
    // The window is refreshed after the file is read, so the edit appears there as well as in the
    // store.
    EXPECT_EQ(shell.scenario.char_at(3, kEditWindowFirstLine), 'R');
    EXPECT_FALSE(fs::exists(shell.temporary_file()));
}

// The program ended meanwhile has the picture in its rescue; an edit made in the shell is
// only in the parked file, so that one stays.
TEST(ShellToDos, EndedDuringTheShellTheParkedCopyGoesUnlessTheShellChangedIt) {
    const struct {
        const char* name;
        void (*shell)(const fs::path& file);
        bool kept;
    } cases[] = {
        {"untouched", [](const fs::path&) {}, false},
        {"edited in place",
         [](const fs::path& file) {
             auto bytes = file_bytes(file);
             // Changes the first character after the header and leaves the size alone, so size by
             // itself can't reveal the edit.
             bytes[7] = 'R';
             write_bytes(file, bytes);
         },
         true},
        {"replaced",
         [](const fs::path& file) {
             // The bytes are identical but the file is a different one, moved over the old name.
             // It is kept too, so equal contents aren't enough for deletion.
             const auto edited = file.parent_path() / "edited";
             write_bytes(edited, file_bytes(file));
             fs::rename(edited, file);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.host.set_shell([&](const Machine&) { c.shell(shell.temporary_file()); });
        shell.host.end_program_in_shell();
        EXPECT_THROW(shell.run(), ProgramEnd);
        EXPECT_EQ(fs::exists(shell.temporary_file()), c.kept);
    }
}

TEST(ShellToDos, AFileThatCannotBeReadBackFailsAndKeepsThePicture) {
    const struct {
        const char* name;
        int code;
        void (*shell)(const fs::path& file);
    } cases[] = {
        {"deleted", failure_code::kFileNotFound, [](const fs::path& file) { fs::remove(file); }},
        {"cut short", failure_code::kBadFileMode,
         [](const fs::path& file) { fs::resize_file(file, 1000); }},
        {"header only", failure_code::kBadFileMode,
         [](const fs::path& file) { fs::resize_file(file, 7); }},
        {"replaced by a directory", failure_code::kPathFileAccessError,
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
        {"locked for writing by another program", failure_code::kPermissionDenied,
         [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        // Lives outside the callback so that the lock is still held when the command reads the
        // file back.
        std::unique_ptr<LockByAnotherProgram> lock;
        shell.host.set_shell([&](const Machine&) {
            c.shell(shell.temporary_file());
            // The other cases need no lock, and the deleted file couldn't even be opened for one.
            if (c.code != failure_code::kPermissionDenied) return;
            lock = std::make_unique<LockByAnotherProgram>(shell.temporary_file(), F_WRLCK);
            ASSERT_TRUE(lock->locked());
        });
        EXPECT_EQ(shell.run(), c.code);
        EXPECT_EQ(shell.host.shell_runs(), 1);
        EXPECT_TRUE(shell.picture_intact());
    }
}

TEST(ShellToDos, NoShellRunsWhenThePictureCannotBeParked) {
    {
        SCOPED_TRACE("temporary name taken by a directory");
        Shell shell;
        fs::create_directory(shell.temporary_file());
        EXPECT_EQ(shell.run(), failure_code::kPathFileAccessError);
        EXPECT_EQ(shell.host.shell_runs(), 0);
        EXPECT_TRUE(shell.picture_intact());
        // The directory must still be there: a name that is taken is not cleared away to make
        // room.
        EXPECT_TRUE(fs::is_directory(shell.temporary_file()));
    }
    {
        SCOPED_TRACE("a file of the user's under the temporary name");
        Shell shell;
        write_bytes(shell.temporary_file(), {'m', 'i', 'n', 'e'});
        EXPECT_EQ(shell.run(), failure_code::kPathFileAccessError);
        EXPECT_EQ(shell.host.shell_runs(), 0);
        EXPECT_TRUE(shell.picture_intact());
        // Four bytes are no parked picture, so the file is refused and left as it was, not
        // overwritten or deleted.
        EXPECT_EQ(file_bytes(shell.temporary_file()),
                  (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    }
    {
        SCOPED_TRACE("the parking file of another running copy");
        Shell other;
        Shell shell;
        // The second run takes place inside the first one's shell, while the first one's parking
        // file is in use. It must fail instead of treating that file as left behind by an ended
        // run.
        other.host.set_shell([&](const Machine&) {
            shell.machine.files = FileSystem(other.scenario.directory.path());
            EXPECT_EQ(shell.run(), failure_code::kPathFileAccessError);
            EXPECT_EQ(shell.host.shell_runs(), 0);
        });
        // Makes the first picture differ from the second. Without this, a file overwritten by the
        // second copy would read back unnoticed.
        other.machine.memory.put_cell(0, 100, 'O', 0x1F);
        other.parked.put_cell(0, 100, 'O', 0x1F);
        EXPECT_EQ(other.run(), 0);
        EXPECT_TRUE(other.picture_intact()) << "the first copy gets its own picture back";
        EXPECT_TRUE(shell.picture_intact());
    }
    {
        SCOPED_TRACE("current directory gone");
        Shell shell;
        // A missing directory is reported as a path that isn't found, unlike a name that is taken.
        shell.machine.files = FileSystem(shell.scenario.directory.path() / "gone");
        EXPECT_EQ(shell.run(), failure_code::kPathNotFound);
        EXPECT_EQ(shell.host.shell_runs(), 0);
        EXPECT_TRUE(shell.picture_intact());
    }
}

TEST(ShellToDos, NoShellRunsInAReadOnlyDirectory) {
    Shell shell;
    const fs::path directory = shell.scenario.directory.path();
    // Permission bits don't hold back the superuser, so the run needs a user without privileges.
    testing::run_unprivileged(directory, [&] {
        fs::permissions(directory, fs::perms::owner_write, fs::perm_options::remove);
        const int code = shell.run();
        // Write permission comes back before the checks, so the directory can be cleaned up
        // whatever they find.
        fs::permissions(directory, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(code, failure_code::kPathFileAccessError);
        EXPECT_EQ(shell.host.shell_runs(), 0);
        EXPECT_TRUE(shell.picture_intact());
        EXPECT_FALSE(fs::exists(shell.temporary_file()));
    });
}

TEST(ShellToDos, AShellThatCannotStartFailsAndLeavesNoParkingFile) {
    for (int code : {failure_code::kIllegalFunctionCall, failure_code::kOutOfMemory}) {
        Shell shell;
        // The exception stands for a shell that fails to start. The picture is already parked by
        // then but also still in memory, so the file can go.
        shell.host.set_shell([code](const Machine&) { throw Failure(code); });
        EXPECT_EQ(shell.run(), code);
        EXPECT_TRUE(shell.picture_intact());
        EXPECT_FALSE(fs::exists(shell.temporary_file()));
    }
}

// An ended run's parked picture may be its only copy: it becomes a rescue file first.
TEST(ShellToDos, AParkedPictureLeftByAnEndedRunIsRescuedFirst) {
    Shell shell;
    const fs::path rescue = shell.scenario.directory.path();  // the scenario's rescue place
    DisplayMemory left;
    // Differs from the picture of the current run, so the rescue file shows which of the two was
    // saved.
    left.fill_cells(kPictureStoreOffset, 'L', 0x2A);
    std::vector<std::uint8_t> image =
        encode_screen_image(left, kColourSegment, kPictureStoreOffset, kPictureStoreBytes);
    write_bytes(shell.temporary_file(), image);
    // The run succeeds despite the occupied name: the old file is moved out of the way as a
    // rescue, then the current picture is parked, read back and deleted as usual.
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(shell.host.shell_runs(), 1);
    EXPECT_TRUE(shell.picture_intact());
    EXPECT_FALSE(fs::exists(shell.temporary_file()));
    std::vector<fs::path> rescued;
    // The rescue place is also the working directory, so the name's prefix picks out the rescue
    // files.
    for (const auto& entry : fs::directory_iterator(rescue))
        if (entry.path().filename().string().rfind("RESCUE-", 0) == 0) rescued.push_back(entry);
    ASSERT_EQ(rescued.size(), 1u);
    // The whole file is compared, header included, so the rescue must be an exact copy of the
    // parked image.
    EXPECT_EQ(file_bytes(rescued[0]), image);
}

// Another program still reading the file (it holds a read lock) lets it be read back but not
// deleted.
TEST(ShellToDos, ATemporaryFileThatCannotBeDeletedFails) {
    Shell shell;
    std::unique_ptr<LockByAnotherProgram> lock;
    shell.host.set_shell([&](const Machine&) {
        lock = std::make_unique<LockByAnotherProgram>(shell.temporary_file(), F_RDLCK);
        ASSERT_TRUE(lock->locked());
    });
    // The failure comes at the last step, after reading back, so the picture is complete although
    // the command reports an error and the file remains.
    EXPECT_EQ(shell.run(), failure_code::kPermissionDenied);
    EXPECT_TRUE(shell.picture_intact());
    EXPECT_TRUE(fs::exists(shell.temporary_file()));
}

}  // namespace
}  // namespace glyphora
