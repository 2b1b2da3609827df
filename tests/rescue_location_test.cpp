#include "core/rescue_location.h"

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
        const char* xdg_value = c.xdg_state_home == "-" ? nullptr : c.xdg_state_home.c_str();
        const char* home_value = c.home == "-" ? nullptr : c.home.c_str();
        EXPECT_EQ(rescue_directory(xdg_value, home_value), c.expected);
        EXPECT_TRUE(c.expected.empty() || fs::is_directory(c.expected));
    }
}

TEST(RescueLocation, AStateDirectoryThatCannotBeMadeGivesNone) {
    TemporaryDirectory root;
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
    moment.tm_isdst = -1;
    const std::time_t when = std::mktime(&moment);
    EXPECT_EQ(rescue_file_name(when), "RESCUE-20261224-181502.BAN");
    EXPECT_EQ(rescue_file_name(when, 2), "RESCUE-20261224-181502-2.BAN");

    TemporaryDirectory directory;
    std::ofstream(directory.path() / "RESCUE-20261224-181502.BAN") << "earlier";
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    const auto written = write_rescue_file(directory.path(), {}, bytes, when);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "RESCUE-20261224-181502-2.BAN");
    std::ifstream earlier(directory.path() / "RESCUE-20261224-181502.BAN");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
    EXPECT_EQ(fs::file_size(*written), 3u);
}

TEST(RescueLocation, AnUnwritableDirectoryFallsBackAndNothingWritableGivesNone) {
    TemporaryDirectory fallback;
    const std::vector<std::uint8_t> bytes(24007, 7);
    const auto written = write_rescue_file("/nonexistent/dir", fallback.path(), bytes, 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->parent_path(), fallback.path());
    EXPECT_EQ(fs::file_size(*written), bytes.size());
    EXPECT_FALSE(write_rescue_file("/nonexistent/a", "/nonexistent/b", bytes, 0));
}

}  // namespace
}  // namespace glyphora
