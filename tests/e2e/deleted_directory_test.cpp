// Started in a directory that has been deleted, the program says so plainly and fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Removes the program's working directory just before the program starts in it, then checks the
// one message and the status.
TEST(DeletedDirectory, TheProgramNamesTheProblemAndEndsWithStatusOne) {
    glyphora::testing::TemporaryDirectory directory;
    const auto gone = directory.path() / "gone";
    std::filesystem::create_directory(gone);
    // exec puts the program in the shell's place, so pclose reports the program's own status.
    // Standard error joins standard output because popen reads only that.
    const std::string command = "cd '" + gone.string() + "' && rmdir '" + gone.string() +
                                "' && exec '" GLYPHORA_BINARY "' </dev/null 2>&1";
    FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
    const int status = ::pclose(output);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text, "glyphora: the current directory no longer exists\n");
}

}  // namespace
}  // namespace glyphora::e2e
