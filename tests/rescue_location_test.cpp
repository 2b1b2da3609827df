/*
 * Exercises how a rescue directory is chosen and made, how a moment becomes a file name, and how a
 * new file is written without replacing another. Environment values go in as plain arguments, null
 * for an unset variable, so the process environment stays untouched. The tests that use the disk
 * work below a TemporaryDirectory, and the naming test uses one fixed moment for both the expected
 * names and the stamp given to the writer.
 */
#include "core/rescue_location.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/temporary_directory.h"

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

TEST(RescueLocation, TheStateDirectoryComesFromXdgStateHomeElseHome) {
    TemporaryDirectory root;
    const auto xdg = root.path() / "state";
    const auto home = root.path() / "home";
    const struct {
        const char* name;
        std::string xdg_state_home;  // "-" for unset
        std::string home;
        fs::path expected;
    } cases[] = {
        {"XDG_STATE_HOME", xdg.string(), home.string(), xdg / "glyphora"},
        {"unset XDG_STATE_HOME", "-", home.string(), home / ".local/state/glyphora"},
        {"empty XDG_STATE_HOME", "", home.string(), home / ".local/state/glyphora"},
        {"relative XDG_STATE_HOME is ignored", "state", home.string(),
         home / ".local/state/glyphora"},
        {"neither", "-", "-", fs::path{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Null stands for an unset variable and "" for one set to nothing; the table needs the "-"
        // marker because both are cases of their own.
        const char* xdg_value = c.xdg_state_home == "-" ? nullptr : c.xdg_state_home.c_str();
        const char* home_value = c.home == "-" ? nullptr : c.home.c_str();
        EXPECT_EQ(rescue_directory(xdg_value, home_value), c.expected);
        // Nothing here makes these directories beforehand, so finding one shows that the call made
        // it, parents included.
        EXPECT_TRUE(c.expected.empty() || fs::is_directory(c.expected));
    }
}

TEST(RescueLocation, AStateDirectoryThatCannotBeMadeGivesNone) {
    TemporaryDirectory root;
    // A regular file serves as the home: no directory can be made below it, whatever rights the
    // test runs with.
    std::ofstream(root.path() / "file") << "x";
    EXPECT_EQ(rescue_directory(nullptr, (root.path() / "file").c_str()), fs::path{});
}

TEST(RescueLocation, NamesByDateAndTimeNeverReplaceAFile) {
    std::tm moment{};
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 11;
    moment.tm_mday = 24;
    moment.tm_hour = 18;
    moment.tm_min = 15;
    moment.tm_sec = 2;
    // With -1, mktime itself works out whether summer time applies, so 18:15:02 stays the local
    // time the name shows. Months count from 0, so 11 gives the 12 in the name.
    moment.tm_isdst = -1;
    const std::time_t when = std::mktime(&moment);
    EXPECT_EQ(rescue_file_name(when), "RESCUE-20261224-181502.BAN");
    EXPECT_EQ(rescue_file_name(when, 2), "RESCUE-20261224-181502-2.BAN");

    TemporaryDirectory directory;
    std::ofstream(directory.path() / "RESCUE-20261224-181502.BAN") << "earlier";
    const Descriptor held(::open(directory.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // The plain name is taken by "earlier", so attempt 1 must fail and attempt 2 write the "-2"
    // name.
    const NewRescueFile written =
        write_new_rescue_file(held.get(), bytes, rescue_stamp(when).data());
    EXPECT_EQ(written.attempt, 2);
    EXPECT_EQ(written.error, 0);
    std::ifstream earlier(directory.path() / "RESCUE-20261224-181502.BAN");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
    EXPECT_EQ(fs::file_size(directory.path() / "RESCUE-20261224-181502-2.BAN"), 3u);
}

TEST(RescueLocation, AFailedWriteSaysWhyAndLeavesNothing) {
    const Descriptor none(-1);
    const std::vector<std::uint8_t> bytes(24007, 7);
    const NewRescueFile written = write_new_rescue_file(none.get(), bytes, "RESCUE-x");
    EXPECT_EQ(written.attempt, 0);
    EXPECT_EQ(written.error, EBADF);
}

TEST(RescueLocation, TheStateDirectoryIsMadePrivate) {
    TemporaryDirectory root;
    const auto made = rescue_directory((root.path() / "a" / "b").c_str(), nullptr);
    ASSERT_EQ(made, root.path() / "a" / "b" / "glyphora");
    // Parents made on the way must be as private as the last directory.
    for (const auto& directory : {root.path() / "a", root.path() / "a" / "b", made}) {
        EXPECT_EQ(fs::status(directory).permissions() & fs::perms::all, fs::perms::owner_all)
            << directory;
    }
}

TEST(RescueLocation, TemporaryFilesGoToAnAbsoluteTmpdirElseTmp) {
    EXPECT_EQ(temporary_directory("/var/tmp"), "/var/tmp");
    EXPECT_EQ(temporary_directory("relative"), "/tmp");
    EXPECT_EQ(temporary_directory(""), "/tmp");
    EXPECT_EQ(temporary_directory(nullptr), "/tmp");
}

}  // namespace
}  // namespace glyphora
