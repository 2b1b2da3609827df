/*
 * Runs a test body under a user id that file permissions bind, since root passes them. An ordinary
 * process calls the body directly; root hands the directory over, forks, drops its ids in the
 * child and turns the exit status into a test result.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace glyphora::testing {

namespace {

constexpr uid_t kNobody = 65534;

void hand_over(const std::filesystem::path& directory) {
    std::error_code error;
    if (::chown(directory.c_str(), kNobody, kNobody) != 0) FAIL() << "chown " << directory;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
        // lchown changes a symbolic link itself, not its target.
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
            FAIL() << "chown " << entry.path();
        }
    }
}

}  // namespace

void run_unprivileged(const std::filesystem::path& directory, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    hand_over(directory);
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: after setuid the process may no longer change its groups.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
                             ::setuid(kNobody) == 0 && ::geteuid() == kNobody;
        if (!dropped) {
            std::fprintf(stderr, "could not become the nobody user\n");
            std::_Exit(2);
        }
        body();
        std::fflush(nullptr);
        // Failures are recorded in the child's own memory, so only the exit status can carry them
        // to the parent.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see above)";
}

}  // namespace glyphora::testing
