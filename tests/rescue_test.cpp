/*
 * Follows an unsaved picture from picture_changed through write, write_from_signal or autosave
 * into a file, and reads that file back through the decoder to compare it byte for byte.
 * RescuePlaces supplies the directories in the order they are tried; a Rescue keeps to one file of
 * its own and tells the user about it in its last line. Autosave tests pass in their own time
 * points, so an interval costs no real waiting. Tests of full or read-only disks mount a small
 * tmpfs and are skipped where that cannot be done.
 */
#include "core/rescue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "app/rescue_messages.h"
#include "support/small_tmpfs.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::SmallTmpfs;
using testing::TemporaryDirectory;
using Clock = Rescue::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> files_in(const fs::path& directory) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the lists comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Characters and attributes all get the same byte, so pictures made from two different values
// differ in every position and a mix of them matches neither.
PictureBytes picture_of(std::uint8_t value) {
    PictureBytes picture;
    picture.fill(value);
    return picture;
}

// The picture a rescue file loads back as.
PictureBytes loaded(const fs::path& file) {
    DisplayMemory memory;
    // An ASSERT needs a function returning void, so a failed decode is only recorded here, and the
    // comparison in the caller then works on whatever the memory holds.
    EXPECT_TRUE(decode_screen_image(read_file(file), memory, kPictureStoreOffset)) << file;
    PictureBytes picture;
    std::copy_n(memory.bytes().begin() + kPictureStoreOffset, kPictureStoreBytes, picture.begin());
    return picture;
}

// The line without its line end, as last_line() gives it; write_from_signal() adds "\n". The path
// appears twice, once as the place and once in the command to type.
std::string rescued_to(const fs::path& file) {
    return "glyphora: the picture was rescued to " + file.string() + "; open it with: glyphora " +
           file.string();
}

TEST(Rescue, WritesTheUnsavedPictureAsABannerImageAndThenReplacesOnlyItsOwnFile) {
    TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    EXPECT_FALSE(rescue.write()) << "nothing changed, nothing to rescue";
    EXPECT_TRUE(files_in(directory.path()).empty());

    rescue.picture_changed(picture_of('a'));
    const auto first = rescue.write();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent_path(), directory.path());
    EXPECT_EQ(first->filename().string().rfind("RESCUE-", 0), 0u);
    const auto bytes = read_file(*first);
    // Seven header bytes and 24000 of picture. After the marker 0xFD come three words, low byte
    // first: segment 0xB800, offset 0x1F40 (8000) and length 0x5DC0 (24000).
    ASSERT_EQ(bytes.size(), 24007u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x40, 0x1F, 0xC0, 0x5D}));
    EXPECT_EQ(loaded(*first), picture_of('a'));
    struct stat status {};
    ASSERT_EQ(::stat(first->c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "a picture is nobody else's to read";

    rescue.picture_changed(picture_of('b'));
    EXPECT_EQ(rescue.write(), first) << "the same file, replaced";
    EXPECT_EQ(loaded(*first), picture_of('b'));
    EXPECT_EQ(files_in(directory.path()).size(), 1u) << "no temporary file is left";

    // picture_kept() only clears the unsaved state and leaves the file alone. picture_saved() also
    // removes the file, even though it still holds 'b' and the later 'c' was never written to it.
    rescue.picture_kept();
    EXPECT_FALSE(rescue.write()) << "loaded: nothing to rescue";
    EXPECT_TRUE(fs::exists(*first)) << "a load does not make the rescue worthless";
    rescue.picture_changed(picture_of('c'));
    rescue.picture_saved();
    EXPECT_FALSE(rescue.write());
    EXPECT_TRUE(files_in(directory.path()).empty()) << "the whole picture saved: no stale rescue";
}

// A link planted under a name the rescue will use, or put in place of its file, is replaced or
// passed by, never written through.
TEST(Rescue, PlantedLinksAreNeverWrittenThrough) {
    TemporaryDirectory directory;
    const auto victim = directory.path() / "victim";
    std::ofstream(victim) << "keep";
    const auto rescues = directory.path() / "rescues";
    fs::create_directory(rescues);
    fs::permissions(rescues, fs::perms::owner_all);
    // The links are named for the current second: attempts 1 to 3 take the plain name and the next
    // two numbered ones, so a rescue stamped in that second must move on to a later number instead
    // of opening one of them.
    const std::string stamp = rescue_stamp(std::time(nullptr)).data();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        RescueName name{};
        TextBuilder text(name);
        add_rescue_name(text, stamp, attempt);
        fs::create_symlink(victim, rescues / std::string(text.view()));
    }
    Rescue rescue(RescuePlaces(rescues, {}), rescue_wording());
    rescue.picture_changed(picture_of('p'));
    const auto file = rescue.write();
    ASSERT_TRUE(file);
    EXPECT_FALSE(fs::is_symlink(*file));
    EXPECT_EQ(loaded(*file), picture_of('p'));

    // From here on the rescue believes the path is its own file. Opening it for writing would
    // follow the link into the victim, so the replacement has to change the directory entry
    // itself.
    fs::remove(*file);
    fs::create_symlink(victim, *file);  // in place of this run's own file
    rescue.picture_changed(picture_of('q'));
    ASSERT_EQ(rescue.write(), file);
    EXPECT_FALSE(fs::is_symlink(*file));
    EXPECT_EQ(loaded(*file), picture_of('q'));
    // Read once at the end, this covers both the links planted before the first write and the one
    // put in place of the file.
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST(Rescue, TheSignalPathWritesThePictureKeptReadyAndSaysWhere) {
    TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    EXPECT_EQ(rescue.write_from_signal(), "") << "nothing unsaved, nothing said";
    rescue.picture_changed(picture_of('s'));
    const std::string line(rescue.write_from_signal());
    const auto files = files_in(directory.path());
    // The signal path hands back a message and no path, so the file is found by listing the
    // directory and the message is then checked against it.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(loaded(files[0]), picture_of('s'));
    EXPECT_EQ(line, rescued_to(files[0]) + "\n");
}

// A machine built without the program's words (as the editor's tests build it) still rescues.
TEST(Rescue, WithoutWordsThePictureIsStillRescuedAndNothingIsSaid) {
    TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), RescueWording{});
    rescue.picture_changed(picture_of('w'));
    EXPECT_EQ(rescue.write_from_signal(), "");
    const auto files = files_in(directory.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(loaded(files[0]), picture_of('w'));
    EXPECT_EQ(rescue.last_line(), "");
}

// Copies that crash in the same second, each a process of its own: every picture keeps a file.
TEST(Rescue, CopiesCrashingTogetherEachKeepTheirPicture) {
    TemporaryDirectory directory;
    constexpr int kCopies = 3;
    int start[2];
    // The pipe is a starting gate. No byte is ever sent through it: each child blocks in read
    // until the last write end is closed, and the end of file is the signal to go.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        // Made before the fork, so that all three have the same time in their names.
        Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
        // Copies 0, 1 and 2 hold pictures of '1', '2' and '3', which tells their files apart
        // later.
        rescue.picture_changed(picture_of(static_cast<std::uint8_t>('1' + copy)));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            // A return of 0 is the end of file awaited here. Each child has closed its own write
            // end first, since otherwise it would keep the pipe open and wait for itself. A failed
            // read exits with 2, which the parent reports.
            char go = 0;
            if (::read(start[0], &go, 1) < 0) std::_Exit(2);
            rescue.write_from_signal();
            // Leaves without running destructors or exit handlers, so the child neither tears down
            // its copies of the parent's objects, the temporary directory among them, nor goes on
            // with the loop and the rest of the test.
            std::_Exit(0);
        }
        copies.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);  // all three go at once
    for (const pid_t copy : copies) {
        int status = 0;
        // Waiting for every child before listing the directory makes sure that no file is still
        // being written.
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<PictureBytes> pictures;
    for (const auto& file : files_in(directory.path())) pictures.push_back(loaded(file));
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kCopies));
    for (int copy = 0; copy < kCopies; ++copy) {
        const auto picture = picture_of(static_cast<std::uint8_t>('1' + copy));
        // Exactly one file for each picture: none lost to a copy that took the same name, none
        // written twice. Which copy got which number is left open.
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), picture), 1) << copy;
    }
}

TEST(RescuePlaces, TheRescueDirectoryIsUsedOnlyWhenItIsTheUsersAlone) {
    const struct {
        const char* name;
        fs::perms perms;
        bool other_owner;  // needs root to arrange
        std::optional<RescueRefusal::Reason> refused;
    } cases[] = {
        {"private", fs::perms::owner_all, false, std::nullopt},
        {"group may write", fs::perms::owner_all | fs::perms::group_write, false,
         RescueRefusal::Reason::kOthersMayWrite},
        {"others may write", fs::perms::owner_all | fs::perms::others_all, false,
         RescueRefusal::Reason::kOthersMayWrite},
        {"another user's", fs::perms::owner_all, true, RescueRefusal::Reason::kOtherOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case is passed over; GTEST_SKIP would leave the whole test and mark it as
        // skipped.
        if (c.other_owner && ::geteuid() != 0) {
            std::printf("skipped \"%s\": giving a directory to another user needs root\n", c.name);
            continue;
        }
        TemporaryDirectory directory;
        const auto rescues = directory.path() / "rescues";
        const auto next = directory.path() / "next";
        fs::create_directory(rescues);
        fs::create_directory(next);
        // Set separately because the mode of a new directory is cut down by the umask, which could
        // take away the very write bits a case is about.
        fs::permissions(rescues, c.perms);
        if (c.other_owner) {
            // The id only has to differ from that of the user running the test, who is root here.
            ASSERT_EQ(::chown(rescues.c_str(), 65534, 65534), 0);
        }
        const RescuePlaces places(rescues, {next});
        ASSERT_FALSE(places.empty());
        const bool used = !c.refused;
        // A refused rescue directory drops out of the list altogether, so the fallback moves to
        // the front and the picture still has somewhere to go.
        EXPECT_EQ(places.all().front().path, used ? rescues : next);
        EXPECT_EQ(places.rescue_directory() != nullptr, used);
        EXPECT_EQ(places.refusal().has_value(), !used);
        if (c.refused && places.refusal()) {
            EXPECT_EQ(places.refusal()->reason, *c.refused);
        }
    }
}

TEST(RescuePlaces, MissingAndRepeatedDirectoriesAreLeftOut) {
    TemporaryDirectory directory;
    // The fallbacks hold one directory under two spellings and one that does not exist, which
    // leaves one entry under its first spelling. The rescue directory is missing too, and that is
    // reported as an error with ENOENT, not as a question of owner or rights.
    const RescuePlaces places("/nonexistent/state",
                              {directory.path(), directory.path() / ".", "/nonexistent/tmp"});
    ASSERT_EQ(places.all().size(), 1u);
    EXPECT_EQ(places.all().front().path, directory.path());
    EXPECT_EQ(places.rescue_directory(), nullptr);
    EXPECT_EQ(places.refusal(), (RescueRefusal{RescueRefusal::Reason::kError, ENOENT}));
}

// Faults as they happen: the rescue directory on a file system that is full or read-only.
TEST(Rescue, ADirectoryThatTakesNothingPassesThePictureOnAndKeepsNoEmptyFile) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "full");
        SmallTmpfs tmpfs;
        if (!tmpfs.mounted()) {
            GTEST_SKIP() << tmpfs.why_not();
        }
        const auto rescues = tmpfs.path() / "rescues";
        fs::create_directory(rescues);
        fs::permissions(rescues, fs::perms::owner_all);
        // Comes after the directory is made and given its rights, neither of which would work on a
        // read-only file system.
        ASSERT_TRUE(read_only ? tmpfs.make_read_only() : tmpfs.fill());
        TemporaryDirectory next;
        Rescue rescue(RescuePlaces(rescues, {next.path()}), rescue_wording());
        rescue.picture_changed(picture_of('n'));
        const auto file = rescue.write();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->parent_path(), next.path());
        EXPECT_EQ(loaded(*file), picture_of('n'));
        // A full file system can still accept a new name while it refuses the data, so a failed
        // attempt has to take its file away before the next directory is tried.
        EXPECT_TRUE(files_in(rescues).empty()) << "no empty reservation";
        EXPECT_EQ(rescue.last_line(), rescued_to(*file));
    }
}

TEST(Rescue, WhenNothingTakesThePictureTheLastLineSaysSoAndNamesTheNewestEarlierRescue) {
    SmallTmpfs tmpfs;
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << tmpfs.why_not();
    }
    const auto rescues = tmpfs.path() / "rescues";
    const auto work = tmpfs.path() / "work";
    fs::create_directory(rescues);
    fs::create_directory(work);
    fs::permissions(rescues, fs::perms::owner_all);
    const auto earlier = rescues / "RESCUE-20261201-100000.BAN";
    // Written before the fill, while there is still room for its content.
    std::ofstream(earlier) << "an earlier picture";
    ASSERT_TRUE(tmpfs.fill());
    Rescue rescue(RescuePlaces(rescues, {work}), rescue_wording());
    rescue.picture_changed(picture_of('x'));
    EXPECT_FALSE(rescue.write());
    // Both directories are named in the order they were tried, joined by "and", followed by the
    // file the user can still fall back on.
    EXPECT_EQ(rescue.last_line(), "glyphora: the picture could not be saved anywhere (tried " +
                                      rescues.string() + " and " + work.string() +
                                      "); the newest earlier rescue is " + earlier.string());
    // The signal path tries again, fails in the same way and must come to the same words.
    EXPECT_EQ(std::string(rescue.write_from_signal()), rescue.last_line() + "\n");
    EXPECT_EQ(files_in(rescues), std::vector<fs::path>{earlier}) << "no empty reservation";
    EXPECT_TRUE(files_in(work).empty());
}

// A directory's name is printed as it is, even where it reads like the words' own slots.
TEST(Rescue, ANameThatReadsLikeASlotOfTheWordsIsPrintedAsItIs) {
    // Each word in braces looks like a slot to be filled in. If the finished text were searched
    // again after a path had gone in, these parts of the name would be replaced as well.
    constexpr std::string_view kOddName = "{file} {tried} {directories}";
    TemporaryDirectory directory;
    const auto odd = directory.path() / kOddName;
    fs::create_directory(odd);
    fs::permissions(odd, fs::perms::owner_all);
    Rescue rescued(RescuePlaces(odd, {}), rescue_wording());
    rescued.picture_changed(picture_of('o'));
    const auto file = rescued.write();
    ASSERT_TRUE(file);
    EXPECT_EQ(rescued.last_line(), rescued_to(*file));

    // The success wording has been tested by now; only the failure wording, which needs a full
    // disk, depends on the mount.
    SmallTmpfs tmpfs;
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << tmpfs.why_not();
    }
    const auto full = tmpfs.path() / kOddName;
    fs::create_directory(full);
    fs::permissions(full, fs::perms::owner_all);
    ASSERT_TRUE(tmpfs.fill());
    Rescue unsaved(RescuePlaces(full, {}), rescue_wording());
    unsaved.picture_changed(picture_of('o'));
    EXPECT_FALSE(unsaved.write());
    EXPECT_EQ(std::string(unsaved.write_from_signal()),
              "glyphora: the picture could not be saved anywhere (tried " + full.string() +
                  "); there is no earlier rescue\n");
}

// The autosave as the terminal host drives it: asked on every wait, with the time of the wait.
TEST(RescueAutosave, ContinuousWorkIsSavedWithinAnIntervalOfTheFirstChangeNotInTheFile) {
    TemporaryDirectory directory;
    Rescue rescue(RescuePlaces(directory.path(), {}), rescue_wording());
    EXPECT_FALSE(rescue.autosave_due()) << "nothing to save: no wake-up";
    const Clock::time_point start = Clock::now();
    // The time of the oldest change that no write has covered yet. The promise is measured from
    // here, not from the latest change, or steady typing could put the save off for ever.
    std::optional<Clock::time_point> first_unwritten;
    std::vector<double> writes;
    PictureBytes written_picture{};
    // Steps 0 to 160 fit in one byte, so each step has a picture of its own and the file shows
    // which one was written.
    for (int step = 0; step <= 160; ++step) {  // a change every half second for 80 s
        const auto now = start + milliseconds(500 * step);
        const auto picture = picture_of(static_cast<std::uint8_t>(step));
        rescue.picture_changed(picture, now);
        if (!first_unwritten) first_unwritten = now;
        const auto due = rescue.autosave_due();
        ASSERT_TRUE(due);
        EXPECT_LE(*due, *first_unwritten + Rescue::kAutosaveInterval) << step;
        if (now < *due) continue;
        rescue.autosave(now);
        const auto written = rescue.write();  // waits for the autosave, writes nothing more
        EXPECT_EQ(written, rescue.path());
        writes.push_back(std::chrono::duration<double>(now - start).count());
        written_picture = picture;
        // The file now holds this step's picture, so the next change, half a second later, starts
        // a new limit.
        first_unwritten.reset();
    }
    // The change at 0 s is written at step 60, which is 30.0 s. The next change comes at 30.5 s,
    // yet the second write falls at 60.0 s, because the interval runs from the previous write. A
    // third is not yet due when the loop ends at 80 s.
    EXPECT_EQ(writes, (std::vector<double>{30.0, 60.0})) << "input never paused";
    EXPECT_EQ(loaded(rescue.path()), written_picture);

    // A pause brings the first write forward; later ones keep the interval.
    Rescue paused(RescuePlaces(directory.path(), {}), rescue_wording());
    paused.picture_changed(picture_of(1), start);
    EXPECT_EQ(paused.autosave_due(), start + Rescue::kPause);
    paused.autosave(start + Rescue::kPause);
    paused.write();
    paused.picture_changed(picture_of(2), start + seconds(2));
    // The change at 2 s gets no early write of its own: the due time counts from the autosave just
    // made, one interval on.
    EXPECT_EQ(paused.autosave_due(), start + Rescue::kPause + Rescue::kAutosaveInterval);
    paused.picture_kept();
    EXPECT_FALSE(paused.autosave_due());
}

// A failed autosave is tried again an interval later, not at once (no busy loop while the
// disk stays full), and the picture stays unsaved.
TEST(RescueAutosave, AFailedAutosaveIsTriedAgainAtTheNextInterval) {
    // Without any directory every write fails at once, which stands in for a disk that stays full.
    Rescue rescue{RescuePlaces{}, rescue_wording()};  // nowhere to write
    const Clock::time_point start = Clock::now();
    rescue.picture_changed(picture_of(1), start);
    rescue.autosave(start + Rescue::kPause);
    // The autosave may report its failure at any point during these short real waits, so the due
    // time is asked again and again: it has to hold both while the attempt is under way and after
    // it has failed.
    for (int wait = 0; wait < 100; ++wait) {
        const auto due = rescue.autosave_due();
        ASSERT_TRUE(due);
        EXPECT_GE(*due, start + Rescue::kPause + Rescue::kAutosaveInterval);
        std::this_thread::sleep_for(milliseconds(1));
    }
    EXPECT_TRUE(rescue.unsaved());
    EXPECT_FALSE(rescue.write());
}

TEST(RescueNotice, CountsRecentRescueFilesAndNamesTheNewest) {
    TemporaryDirectory directory;
    EXPECT_FALSE(earlier_rescues_line(directory.path()));
    std::ofstream(directory.path() / "RESCUE-20261201-100000.BAN") << "picture";
    // Newest by name, so the line would point to it if empty files were not passed over.
    std::ofstream(directory.path() / "RESCUE-20261202-100000.BAN");  // empty: not counted
    std::ofstream(directory.path() / "OTHER.BAN") << "picture";
    const auto old_file = directory.path() / "RESCUE-20200101-100000.BAN";
    std::ofstream(old_file) << "picture";
    // Thirty days back is no longer recent. The time is set after the write, which would otherwise
    // make the file new again.
    fs::last_write_time(old_file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    const auto line = earlier_rescues_line(directory.path());
    ASSERT_TRUE(line);
    // The singular wording shows that one file was counted out of the four in the directory.
    EXPECT_NE(line->find("a rescued picture is in"), std::string::npos) << *line;
    EXPECT_NE(line->find("glyphora " + (directory.path() / "RESCUE-20261201-100000.BAN").string()),
              std::string::npos)
        << *line;
}

}  // namespace
}  // namespace glyphora
