// The program's command line run as a process, without a terminal: exit statuses, standard
// error, pipes, a full disk and random files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/finished_process.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Drives the program through bash and judges it by what is left behind: exit status, both output
// streams and the files in the directory. A test writes its input files first, then calls run,
// which builds one shell line, waits for it and returns the captured results as a Finished.
// directory_ is shared by the test body and the shell line, so relative names in the arguments
// mean the same files as path(name). GoogleTest builds a new fixture for each test, so tests share
// no files.
class CommandLineProcess : public ::testing::Test {
  protected:
    // Runs `glyphora ARGUMENTS` under bash in the temporary directory, standard input empty,
    // after `prelude` (shell commands), its output through `filter`.
    Finished run(const std::string& arguments, const std::string& prelude = "",
                 const std::string& filter = "cat") {
        const auto out = directory_.path() / "stdout.txt";
        const auto err = directory_.path() / "stderr.txt";
        // The line ends up inside double quotes for bash -c, so paths are put in single quotes
        // here. A prelude brings its own semicolons. Only the program's standard error is
        // captured, not the filter's.
        const std::string command = "cd '" + directory_.path().string() + "' && " + prelude +
                                    " '" GLYPHORA_BINARY "' " + arguments + " </dev/null 2>'" +
                                    err.string() + "' | " + filter + " >'" + out.string() + "'";
        // Without pipefail the status would be that of the filter, and cat ends with 0 even when
        // the program failed.
        const int status = std::system(("bash -o pipefail -c \"" + command + "\"").c_str());
        Finished result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out),
                        read_text(err)};
        // The capture files lie in the directory under test, so they must go before a test lists
        // what the program left there.
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return result;
    }
    std::filesystem::path path(std::string_view name) const { return directory_.path() / name; }

    glyphora::testing::TemporaryDirectory directory_;
};

TEST_F(CommandLineProcess, OpeningAMissingFileFailsBeforeTheTerminalIsTouched) {
    const Finished opened = run("missing.ans");
    EXPECT_EQ(opened.status, 1);
    EXPECT_EQ(opened.err, "glyphora: missing.ans: No such file or directory\n");
    EXPECT_EQ(opened.out, "");  // not even the no-mouse message
}

TEST_F(CommandLineProcess, WithoutATerminalTheEditorRefusesWithStatusOne) {
    const Finished refused = run("");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("SORRY, I COULDN'T FIND A MOUSE :-("), std::string::npos);
    EXPECT_NE(refused.err.find("glyphora: standard output is not a terminal"), std::string::npos);
}

TEST_F(CommandLineProcess, ShowWritesToAPipe) {
    write_text(path("a.ans"), "\x1b[1;31mred\r\nline two");
    const Finished shown = run("show a.ans", "", "cat");
    EXPECT_EQ(shown.status, 0);
    // Bold red (1;31) comes out as bright red 91 on an explicit black 40. rfind from position 0
    // can only match at the start, so this is a prefix test.
    EXPECT_EQ(shown.out.rfind("\x1b[0;91;40mred", 0), 0u) << shown.out;
    EXPECT_NE(shown.out.find("line two"), std::string::npos);
    EXPECT_EQ(shown.out.substr(shown.out.size() - 6), "\x1b[0m\r\n");
}

TEST_F(CommandLineProcess, ShowToAFullDeviceFails) {
    write_text(path("a.ans"), "art");
    // This redirection comes after the pipe is set up and so replaces it: the program writes to
    // the full device and cat reads nothing.
    const Finished shown = run("show a.ans >/dev/full");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, "glyphora: standard output: Write error\n");
}

TEST_F(CommandLineProcess, AFullDiskKeepsThePreviousFileAndLeavesNothingBehind) {
    std::string lines;
    // 100 lines of 81 bytes make 8100 bytes, written by the test itself and so not held to the
    // limit set in the shell below.
    for (int line = 0; line < 100; ++line) lines += std::string(80, 'x') + "\n";
    write_text(path("big.txt"), lines);
    write_text(path("out.bin"), "previous");
    // A file size limit of 1 KiB stands in for the full disk; the signal it raises is ignored
    // so that the write fails with an error.
    const Finished full = run("convert --force big.txt out.bin", "ulimit -f 1; trap '' XFSZ;");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "glyphora: out.bin: File too large\n");
    EXPECT_EQ(read_text(path("out.bin")), "previous");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // An exact list also catches a partly written temporary file under any name.
    EXPECT_EQ(names, (std::vector<std::string>{"big.txt", "out.bin"}));
}

TEST_F(CommandLineProcess, RandomFilesEndInBoundedTime) {
    for (const char* fixture : {"noise.ans", "noise.bin", "noise.xb"}) {
        std::filesystem::copy_file(std::string(GLYPHORA_FIXTURES) + "/random/" + fixture,
                                   path(fixture));
        const auto start = std::chrono::steady_clock::now();
        // out.png is left over from the round before; a PNG is replaced without --force.
        const Finished converted = run(std::string("convert ") + fixture + " out.png");
        // A crash would show as 128 plus the signal number, such as 139 for a segmentation fault,
        // so it cannot pass as an ordinary failure.
        EXPECT_TRUE(converted.status == 0 || converted.status == 1) << fixture << converted.err;
        const Finished shown = run(std::string("show ") + fixture);
        EXPECT_TRUE(shown.status == 0 || shown.status == 1) << fixture << shown.err;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << fixture;
    }
}

}  // namespace
}  // namespace glyphora::e2e
