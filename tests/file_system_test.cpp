/*
 * Checks the DOS-style file layer against a real directory on the host: name resolution, listings
 * with short aliases, replacing writes, cleaning up of temporary files, and refusals. Test files
 * are made and read back with plain streams or system calls, so the layer is not judged by its own
 * output. Failures are compared as DOS error numbers, with 0 for success. Some tests alter limits,
 * permissions or locks and must undo this before the checks or the cleanup that follow.
 */
#include "core/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/descriptor.h"
#include "core/dos_name.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"
#include "support/failure_code.h"
#include "support/scenario.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

using glyphora::testing::failure_of;

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// The temporary stream is closed at the end of the statement, so the text is on file before the
// next step looks at it.
void write_text(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only a view: the text must outlive the call that uses the bytes.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The buffer gets the reported size and is then cut to what was really read, so a short read shows
// as a shorter text.
std::string contents(InputFile file) {
    std::string text(file.size(), '\0');
    text.resize(file.read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()}));
    return text;
}

// Sorted because a directory iterator gives no fixed order, and the results are compared with
// whole lists.
std::vector<std::string> host_names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order in which the file system lists the entries, so that order is tested too.
// Directories get a trailing slash.
std::vector<std::string> listed(const FileSystem& files, std::string_view pattern) {
    std::vector<std::string> names;
    for (const auto& entry : files.list(pattern)) {
        names.push_back(ShortName{entry.name, entry.extension}.text() +
                        (entry.is_directory ? "/" : ""));
    }
    return names;
}

class FileSystemTest : public ::testing::Test {
  protected:
    // The mixed case on disk is deliberate: upper-case and lower-case requests must both find
    // these files.
    FileSystemTest() {
        write_text(directory.path() / "pic.dmp", "pic");
        fs::create_directory(directory.path() / "Sub");
        write_text(directory.path() / "Sub" / "Inner.Dmp", "inner");
        write_text(directory.path() / "plain.txt", "plain");
    }
    fs::path at(std::string_view name) const { return directory.path() / name; }

    // Must precede `files`, which is constructed from its path.
    TemporaryDirectory directory;
    FileSystem files{directory.path()};
};

TEST_F(FileSystemTest, NamesAreResolvedLikeDos) {
    struct Case {
        std::string_view typed;
        int failure;  // 0: opens the file whose text is `text`
        std::string_view text;
    };
    // The codes tell the causes apart: 64 for a name that is not well formed, 76 for a missing or
    // unusable directory on the way, 68 for another drive, 53 for a missing file and 75 for a
    // directory in place of a file.
    const Case cases[] = {
        {"pic.dmp", 0, "pic"},
        {"PIC.DMP", 0, "pic"},
        {"PIC     .DMP", 0, "pic"},  // as a listing shows it
        {"  Pic.Dmp ", 0, "pic"},
        {"C:PIC.DMP", 0, "pic"},
        {"SUB\\INNER.DMP", 0, "inner"},
        {"sub/inner.dmp", 0, "inner"},
        {"Sub/../PIC.DMP", 0, "pic"},
        {"PIC.DMP.DMP", 64, ""},  // an extension typed with the name
        {"TOOLONGNA.DMP", 64, ""},
        {"PIC.DMPX", 64, ""},
        {".DMP", 64, ""},
        {"", 64, ""},
        {"PI C.DMP", 64, ""},
        {"PIC. DMP", 64, ""},
        {"PIC..DMP", 64, ""},
        {"P*C.DMP", 64, ""},
        {"A+B.DMP", 64, ""},
        {"SUB\\", 64, ""},
        {"NOPE\\PIC.DMP", 76, ""},
        {"PLAIN.TXT/PIC.DMP", 76, ""},  // a path through a regular file
        {"D:PIC.DMP", 68, ""},
        {"NONE.DMP", 53, ""},
        {"SUB", 75, ""},  // a directory used as a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        // Stays empty when opening fails, which is what the failing rows expect.
        std::string text;
        EXPECT_EQ(failure_of([&] { text = contents(files.open_for_reading(c.typed)); }), c.failure);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(FileSystemTest, AbsolutePathsAndDriveRootsAreAllowed) {
    const auto absolute = (directory.path() / "sub" / "inner.dmp").string();
    EXPECT_EQ(contents(FileSystem("/").open_for_reading(absolute)), "inner");
    // A path from the drive root must not be taken relative to the directory of `files`. The last
    // two parts are also in the wrong case on purpose.
    auto dos_form = "C:" + (directory.path() / "SUB" / "INNER.DMP").string();
    std::replace(dos_form.begin(), dos_form.end(), '/', '\\');
    EXPECT_EQ(contents(files.open_for_reading(dos_form)), "inner");
}

TEST_F(FileSystemTest, NewFilesKeepTheTypedNameExistingOnesAreReplacedWhateverTheirCase) {
    files.write_file("new.ANS", bytes_of("one"));
    files.write_file("PIC.DMP", bytes_of("replaced"));
    files.write_file("sub\\inner.dmp", bytes_of("inner2"));
    // No second entry "PIC.DMP" may appear: the replaced file keeps its spelling on disk, while a
    // new one takes the typed spelling.
    EXPECT_EQ(host_names(directory.path()),
              (std::vector<std::string>{"Sub", "new.ANS", "pic.dmp", "plain.txt"}));
    EXPECT_EQ(read_text(at("pic.dmp")), "replaced");
    EXPECT_EQ(read_text(at("Sub/Inner.Dmp")), "inner2");
    EXPECT_EQ(read_text(at("new.ANS")), "one");
}

TEST_F(FileSystemTest, ListingMatchesCaseInsensitivelyAndShowsAliases) {
    write_text(at("B.DMP"), "b");
    write_text(at("longname1.dmp"), "long 1");
    write_text(at("LongName2.dmp"), "long 2");
    write_text(at("my pic.dmp"), "blank");
    write_text(at("a.b.dmp"), "dots");
    // Needs a host file system that distinguishes case; otherwise this would overwrite pic.dmp.
    write_text(at("PIC.DMP"), "upper");  // differs from pic.dmp only in case
    write_text(at(".hidden.dmp"), "hidden");
    fs::create_directory(at("frames.dmp"));
    // Names that do not fit 8.3 get an alias without their blanks and inner dots, cut to six
    // characters before "~1". Of the two names that differ only in case, the upper-case one keeps
    // PIC.DMP and the other becomes PIC~1.DMP. The hidden file is left out.
    EXPECT_EQ(listed(files, "*.DMP"),
              (std::vector<std::string>{"AB~1.DMP", "B.DMP", "FRAMES.DMP/", "LONGNA~1.DMP",
                                        "LONGNA~2.DMP", "MYPIC~1.DMP", "PIC.DMP", "PIC~1.DMP"}));
    // The eight entries above plus PLAIN.TXT and SUB.
    EXPECT_EQ(listed(files, "*.*").size(), 10u);
    EXPECT_EQ(listed(files, "p?ai*.*"), (std::vector<std::string>{"PLAIN.TXT"}));
    // A pattern without a dot matches a name without an extension.
    EXPECT_EQ(listed(files, "su*"), (std::vector<std::string>{"SUB/"}));
    EXPECT_EQ(listed(files, "SUB\\*.DMP"), (std::vector<std::string>{"INNER.DMP"}));
    // A pattern that matches nothing is a failure, not an empty list.
    EXPECT_EQ(failure_of([&] { files.list("*.BAN"); }), 53);

    // Aliases open, and are replaced through, the files behind them.
    EXPECT_EQ(contents(files.open_for_reading("LONGNA~2.DMP")), "long 2");
    EXPECT_EQ(contents(files.open_for_reading("mypic~1.dmp")), "blank");
    EXPECT_EQ(contents(files.open_for_reading("PIC.DMP")), "upper");
    // An alias may also be padded with blanks, as the listing shows it.
    EXPECT_EQ(contents(files.open_for_reading("PIC~1    .DMP")), "pic");
    files.write_file("LONGNA~1.DMP", bytes_of("rewritten"));
    EXPECT_EQ(read_text(at("longname1.dmp")), "rewritten");
}

TEST(DirectoryLine, ShowsTheFullPathInDosForm) {
    // Only the root keeps its final backslash; the trailing slash of the next path disappears.
    EXPECT_EQ(FileSystem("/").directory_line(), "C:\\");
    EXPECT_EQ(FileSystem("/home/User/pics/").directory_line(), "C:\\HOME\\USER\\PICS");
    EXPECT_GT(FileSystem("/").free_bytes(), 0u);
}

TEST(DirectoryLine, ADeepPathIsShortenedFromTheFrontToOneRow) {
    const std::string part(20, 'd');  // each component "\DDDD...": 21 characters
    const std::string upper(20, 'D');
    // With 15 letters at the end the whole path would take 2 + 3 * 21 + 16 = 81 characters, so the
    // first component gives way to "...". In the last case the final component alone is too long:
    // "C:\..." takes 6 characters and leaves 74 for its end.
    const struct {
        std::string directory;
        std::string line;
    } cases[] = {
        // 2 + 3 * 21 + 15 = 80 characters: still the whole path
        {"/" + part + "/" + part + "/" + part + "/" + std::string(14, 'e'),
         "C:\\" + upper + "\\" + upper + "\\" + upper + "\\" + std::string(14, 'E')},
        {"/" + part + "/" + part + "/" + part + "/" + std::string(15, 'e'),
         "C:\\...\\" + upper + "\\" + upper + "\\" + std::string(15, 'E')},
        {"/a/" + std::string(100, 'x'), "C:\\..." + std::string(74, 'X')},
    };
    for (const auto& c : cases) {
        const std::string line = FileSystem(c.directory).directory_line();
        EXPECT_EQ(line, c.line);
        EXPECT_LE(line.size(), 80u);
    }
}

TEST_F(FileSystemTest, AFailedWriteKeepsThePreviousFileAndLeavesNoPartialFile) {
    const auto before = host_names(directory.path());
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Going over the file size limit raises SIGXFSZ, which would end the test process. When it is
    // ignored, the write reports the problem instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Two bytes are fewer than the eight to be written. Only the soft limit is lowered, because an
    // unprivileged process could not raise the hard one again.
    small.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &small);
    const int failure = failure_of([&] { files.write_file("PIC.DMP", bytes_of("too long")); });
    // Restored before any check, since the limit applies to the whole process and would also
    // affect test output sent to a file.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(failure, 61);  // the disk took fewer bytes than were written
    EXPECT_EQ(read_text(at("pic.dmp")), "pic");
    EXPECT_EQ(host_names(directory.path()), before);
    EXPECT_EQ(failure_of([&] { files.write_file("SUB", bytes_of("x")); }), 75);
    EXPECT_TRUE(fs::is_directory(at("Sub")));
    EXPECT_EQ(host_names(directory.path()), before);
}

TEST_F(FileSystemTest, AReplacedFileKeepsItsMode) {
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a lost
    // mode would be noticed.
    fs::permissions(at("pic.dmp"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files.write_file("PIC.DMP", bytes_of("new"));
    EXPECT_EQ(fs::status(at("pic.dmp")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileSystemTest, AFileWithoutWritePermissionIsRefusedToEveryUserRootIncluded) {
    // The kernel lets root write in spite of the mode bits, so under root a refusal has to come
    // from looking at the mode itself.
    for (const auto mode : {fs::perms::owner_read, fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read}) {
        fs::permissions(at("pic.dmp"), mode);
        EXPECT_EQ(failure_of([&] { files.write_file("PIC.DMP", bytes_of("x")); }), 75);
        EXPECT_EQ(failure_of([&] { files.delete_file("PIC.DMP"); }), 75);
        EXPECT_EQ(read_text(at("pic.dmp")), "pic");
    }
}

TEST_F(FileSystemTest, ReadOnlyFilesAndDirectoriesRefuseAccess) {
    testing::run_unprivileged(directory.path(), [&] {
        // Here the group has a write bit but the owner has none. The owner's bits decide for the
        // owner, so access is still refused.
        fs::permissions(at("pic.dmp"), fs::perms::owner_read | fs::perms::group_write);
        EXPECT_EQ(failure_of([&] { files.write_file("PIC.DMP", bytes_of("x")); }), 75);
        EXPECT_EQ(failure_of([&] { files.delete_file("PIC.DMP"); }), 75);
        EXPECT_EQ(read_text(at("pic.dmp")), "pic");
        // Without write permission on the directory no new name can be created in it, though its
        // files can still be reached.
        fs::permissions(at("Sub"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(failure_of([&] { files.write_file("SUB\\NEW.DMP", bytes_of("x")); }), 75);
        // Given back so that the files inside can be removed when the temporary directory is
        // cleaned up.
        fs::permissions(at("Sub"), fs::perms::owner_all);
    });
}

// Picks out the names with the prefix of the program's temporary files, so that tests can ask for
// none to remain.
std::vector<std::string> temporaries(const fs::path& directory) {
    std::vector<std::string> names = host_names(directory);
    std::erase_if(names, [](const std::string& name) { return !name.starts_with(".glyphora-"); });
    return names;
}

TEST_F(FileSystemTest, ASaveKilledAtAnyMomentLeavesNoTemporaryFileAfterTheNextStart) {
    // Eight mebibytes make a save long enough for a kill to fall in the middle of it.
    const std::vector<std::uint8_t> picture(8 << 20, 'p');
    // The delay grows from 3 to 47 milliseconds over the twelve rounds, so the kills hit different
    // stages of a save.
    for (int round = 0; round < 12; ++round) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // The child never leaves this loop, so it cannot go on to run the rest of the tests.
            for (;;) files.write_file("BIG.DMP", picture);
        }
        ::usleep(static_cast<useconds_t>(3000 + round * 4000));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
    }
    // A new object plays the program's next start. The savers have been waited for by now, so
    // their process numbers no longer belong to running processes.
    FileSystem(directory.path()).sweep_stale_temporaries();
    EXPECT_EQ(temporaries(directory.path()), std::vector<std::string>{});
    // Whatever state the killed saves left behind, the same name must still be writable.
    EXPECT_EQ(failure_of([&] { files.write_file("BIG.DMP", bytes_of("done")); }), 0);
    EXPECT_EQ(read_text(at("BIG.DMP")), "done");
}

TEST_F(FileSystemTest, TheSweepRemovesOnlyStaleTemporaryFilesOfThisProgram) {
    // A process number that cannot be running: beyond the system's largest.
    const std::string ended = std::to_string(1 << 23);
    // The parent process is expected to outlive the test, so its number counts as running.
    const std::string running = std::to_string(::getppid());
    // Only the first row may be removed: an old file with a well-formed name whose writer has
    // ended and holds no lock. Each of the other rows breaks one of these conditions or belongs to
    // another user.
    const struct {
        std::string name;
        bool old;
        bool locked;  // its writer's lock is held (another namespace, a reused number)
        bool removed;
        bool foreign = false;  // another user's (only where the test may hand it over)
    } cases[] = {
        {".glyphora-" + ended + "-12345.tmp", true, false, true},
        {".glyphora-" + running + "-12345.tmp", true, false, false},  // its save still runs
        {".glyphora-" + ended + "-777.tmp", false, false, false},     // written after the start
        {".glyphora-" + ended + "-778.tmp", true, true, false},
        {".glyphora-" + ended + "-779.tmp", true, false, false, true},
        // No process number: whose it is cannot be told (the command line used such names).
        {".glyphora-4242424242.tmp", true, false, false},
        {".glyphora-notes.tmp", true, false, false},
        {"glyphora-" + ended + "-1.tmp", true, false, false},
        {".glyphora-" + ended + "-1.tmpx", true, false, false},
    };
    // Only root can give a file to another user. Without that right the row is left out, both here
    // and in the final check.
    const bool may_hand_over = ::geteuid() == 0;
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Keeps the descriptors open until after the sweep, since closing one would release its lock.
    std::vector<Descriptor> locks;
    for (const auto& c : cases) {
        if (c.foreign && !may_hand_over) continue;
        write_text(at(c.name), "partial");
        if (c.foreign) {
            ASSERT_EQ(::chown(at(c.name).c_str(), 65534, 65534), 0);
        }
        // Set after writing, which would otherwise bring the time back to the present.
        if (c.old) fs::last_write_time(at(c.name), long_ago);
        if (c.locked) {
            locks.emplace_back(::open(at(c.name).c_str(), O_RDONLY | O_CLOEXEC));
            // Such a lock belongs to the open file and not to the process, so it also stands
            // against a second opening by the sweep in this same process.
            ASSERT_EQ(::flock(locks.back().get(), LOCK_EX), 0);
        }
    }
    // Old and named like a stale file, so only its being a directory can protect it.
    fs::create_directory(at(".glyphora-" + ended + "-9.tmp"));  // not a file
    fs::last_write_time(at(".glyphora-" + ended + "-9.tmp"), long_ago);
    // "After the start" is emulated by a modification time in the future.
    for (const auto& c : cases) {
        // One hour ago plus two hours is one hour from now. The foreign row is old, so this loop
        // does not touch a file that was never created.
        if (!c.old) fs::last_write_time(at(c.name), long_ago + std::chrono::hours(2));
    }
    files.sweep_stale_temporaries();
    for (const auto& c : cases) {
        if (c.foreign && !may_hand_over) continue;
        EXPECT_EQ(fs::exists(at(c.name)), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(at(".glyphora-" + ended + "-9.tmp")));
}

TEST_F(FileSystemTest, AWriteLeavesNoTemporaryFileBehind) {
    // Covers both ways of saving, over an existing file and under a new name.
    files.write_file("PIC.DMP", bytes_of("new"));
    files.write_file("NEW.DMP", bytes_of("fresh"));
    EXPECT_EQ(temporaries(directory.path()), std::vector<std::string>{});
    EXPECT_EQ(read_text(at("pic.dmp")), "new");
    EXPECT_EQ(read_text(at("NEW.DMP")), "fresh");
}

TEST_F(FileSystemTest, FilesLockedByAnotherProcessAreRefused) {
    const int descriptor = ::open(at("pic.dmp").c_str(), O_RDWR);
    ASSERT_GE(descriptor, 0);
    // The start and length left at zero lock the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An open-file-description lock conflicts with other openings even within one process, so it
    // can stand in for another program. An ordinary record lock would not conflict with its own
    // process.
    ASSERT_EQ(::fcntl(descriptor, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(failure_of([&] { files.open_for_reading("PIC.DMP"); }), 70);
    EXPECT_EQ(failure_of([&] { files.write_file("PIC.DMP", bytes_of("x")); }), 70);
    EXPECT_EQ(failure_of([&] { files.delete_file("PIC.DMP"); }), 70);
    ::close(descriptor);
    EXPECT_EQ(read_text(at("pic.dmp")), "pic");
}

TEST_F(FileSystemTest, DevicesAreNotOpenedAsFiles) {
    // Opening a pipe for reading normally waits for a writer, so a plain open would block the test
    // here.
    ASSERT_EQ(::mkfifo(at("pipe.dmp").c_str(), 0600), 0);
    EXPECT_EQ(failure_of([&] { files.open_for_reading("PIPE.DMP"); }), 75);  // and no hang
    EXPECT_EQ(failure_of([&] { files.write_file("PIPE.DMP", bytes_of("x")); }), 75);
    // The absolute host path must meet the same refusal as the DOS name.
    EXPECT_EQ(failure_of([&] { files.open_for_reading(at("pipe.dmp").string()); }), 75);
}

TEST_F(FileSystemTest, DeletingAFile) {
    EXPECT_EQ(failure_of([&] { files.delete_file("NONE.DMP"); }), 53);
    EXPECT_EQ(failure_of([&] { files.delete_file("SUB"); }), 75);
    // Not wrapped in `failure_of`: a failure here would end the test as an uncaught exception.
    files.delete_file("PIC.DMP");
    EXPECT_FALSE(fs::exists(at("pic.dmp")));
}

TEST_F(FileSystemTest, BytesAreReadInBlocks) {
    std::string big(200'000, '\0');
    // The pattern repeats every 256 bytes, but offset 150000 is 240 into a period and holds 240 *
    // 7 % 256 = 144, while offset 0 holds 0. A second read that started over would therefore be
    // noticed.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 256);
    write_text(at("big.asc"), big);
    auto file = files.open_for_reading("BIG.ASC");
    ASSERT_EQ(file.size(), big.size());
    // Smaller than the file, so it takes two reads, of 150000 and 50000 bytes; a third at the end
    // gives 0.
    std::vector<std::uint8_t> block(150'000);
    EXPECT_EQ(file.read(block), 150'000u);
    EXPECT_EQ(block[149'999], static_cast<unsigned char>(big[149'999]));
    EXPECT_EQ(file.read(block), 50'000u);  // goes on where the last read ended
    EXPECT_EQ(block[0], static_cast<unsigned char>(big[150'000]));
    EXPECT_EQ(file.read(block), 0u);
}

TEST(FailureFromErrno, HostErrorsGetTheirDosCodes) {
    struct Case {
        int error_number;
        MissingMeans missing;
        int code;
    };
    // The second field matters for ENOENT, where the caller says whether a file or a path was
    // sought. ENOTDIR gives 76 even when a file was sought, because a part of the path is not a
    // directory.
    const Case cases[] = {
        {ENOENT, MissingMeans::kFileNotFound, 53},  {ENOENT, MissingMeans::kPathNotFound, 76},
        {ENOTDIR, MissingMeans::kFileNotFound, 76}, {EACCES, MissingMeans::kFileNotFound, 75},
        {EISDIR, MissingMeans::kFileNotFound, 75},  {EROFS, MissingMeans::kFileNotFound, 70},
        {ENOSPC, MissingMeans::kFileNotFound, 61},  {EDQUOT, MissingMeans::kFileNotFound, 61},
        {EMFILE, MissingMeans::kFileNotFound, 67},  {ENAMETOOLONG, MissingMeans::kFileNotFound, 64},
        {EIO, MissingMeans::kFileNotFound, 57},     {ENODEV, MissingMeans::kFileNotFound, 68},
        {ETXTBSY, MissingMeans::kFileNotFound, 70},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_code_from_errno(c.error_number, c.missing), c.code) << c.error_number;
    }
}

}  // namespace
}  // namespace glyphora
