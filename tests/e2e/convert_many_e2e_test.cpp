// convert as shell lines use it: many files into a directory, pipes in and out, and the
// refusal to replace a picture file without --force.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/finished_process.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Runs whole shell lines against the program and compares statuses, messages and output bytes. The
// fixture's shell method writes each line to a script, runs it in the test's directory and hands
// back a Finished, while art supplies inputs that can be told apart. Expected pictures are not
// stored: a plain one-file conversion made in the same test serves as the reference for batches
// and pipes. The last test uses a TerminalSession instead, because progress is shown only on a
// terminal.
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A small piece of ANSI art that differs with `n`.
std::string art(int n) {
    // The number itself is in the text, so two pieces differ even where colour and block count
    // repeat. art(99) has colour 99 % 8 = 3, the text "piece 99" and 99 % 70 = 29 block
    // characters; art(0) has an empty second line.
    return "\x1b[1;3" + std::to_string(n % 8) + "mpiece " + std::to_string(n) + "\r\n" +
           std::string(static_cast<std::size_t>(n % 70), '\xdb');
}

class ConvertMany : public ::testing::Test {
  protected:
    // Runs a bash line in the temporary directory, $G being the program, standard input empty
    // unless the line says otherwise; standard output and error go to files.
    Finished shell(const std::string& line) {
        const auto out = path("stdout.bytes");
        const auto err = path("stderr.txt");
        // The braces make the redirections cover every command of the line, while a redirection or
        // pipe inside the line still wins for its own command. The closing "; }" means a line must
        // not end in a semicolon itself.
        const std::string script =
            "cd '" + directory_.path().string() + "' && G='" GLYPHORA_BINARY "' && { " + line +
            "; } </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        // Running a script file instead of bash -c lets the line hold $G and quotes without
        // another shell expanding them first.
        write_text(path("line.sh"), script);
        const int status = std::system(("bash '" + path("line.sh").string() + "'").c_str());
        Finished result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out),
                        read_text(err)};
        // Removed after reading, so that these names never show up among the files a later line or
        // check sees.
        for (const char* name : {"stdout.bytes", "stderr.txt", "line.sh"})
            std::filesystem::remove(path(name));
        return result;
    }
    std::filesystem::path path(std::string_view name) const { return directory_.path() / name; }
    std::vector<std::string> names_in(std::string_view directory) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path(directory)))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted for comparison with a
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    glyphora::testing::TemporaryDirectory directory_;
};

// Many workers must not mix up which picture goes to which name: each output is what the
// two-file form writes for its input.
TEST_F(ConvertMany, EachFileGetsItsOwnPictureAndFailuresDoNotStopTheOthers) {
    std::vector<std::string> expected;
    std::string inputs;
    for (int n = 0; n < 24; ++n) {
        const std::string name = "art" + std::to_string(n);
        write_text(path(name + ".ans"), art(n));
        inputs += " " + name + ".ans";
        expected.push_back(name + ".bin");
    }
    // The file ends right after the XBIN signature, so there is no header to read.
    write_text(path("broken.xb"), "XBIN\x1a");
    write_text(path("art3.ANS"), art(99));  // the same output name as art3.ans
    std::filesystem::create_directory(path("folder.ans"));
    // The directory out does not exist yet, so the program has to create it. 24 inputs can be
    // converted and the last four must each fail for a different reason.
    const Finished batch = shell("$G convert --to bin --out-dir out" + inputs +
                                 " broken.xb missing.ans art3.ANS folder.ans");
    EXPECT_EQ(batch.status, 1);
    // Text order is not number order: art10.bin comes before art2.bin, so the expected names need
    // the same sort as names_in.
    std::sort(expected.begin(), expected.end());
    // Equality also shows that the failed inputs left no output, not even an empty broken.bin.
    EXPECT_EQ(names_in("out"), expected);
    for (const std::string_view message :
         {"glyphora: broken.xb: ", "glyphora: missing.ans: No such file or directory\n",
          "glyphora: art3.ANS: Not converted: out/art3.bin is the output of art3.ans\n",
          "glyphora: folder.ans: Is a directory\n"})
        EXPECT_TRUE(contains(batch.err, message)) << message << " in\n" << batch.err;
    // One line for each of the four failures, so nothing is reported twice and successes stay
    // silent.
    EXPECT_EQ(std::count(batch.err.begin(), batch.err.end(), '\n'), 4) << batch.err;
    EXPECT_FALSE(contains(batch.err, "\r")) << "progress only goes to a terminal";

    for (int n = 0; n < 24; ++n) {
        const std::string name = "art" + std::to_string(n);
        // one.bin is written anew in each round, and bin is a format the program reads, so --force
        // is needed from the second round on.
        ASSERT_EQ(shell("$G convert " + name + ".ans one.bin --force").status, 0);
        EXPECT_EQ(read_text(path("out/" + name + ".bin")), read_text(path("one.bin"))) << name;
    }
    EXPECT_EQ(shell("$G convert --to png --out-dir out art1.ans art2.ans").status, 0);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(read_text(path("out/art1.png")).substr(1, 3), "PNG");
}

TEST_F(ConvertMany, AFileOfAFormatItReadsIsReplacedOnlyWithForce) {
    struct Case {
        std::string line;
        std::string target;
        int status;
        bool replaced;
    };
    // The refusals cover targets in formats the program can read, where a file may be someone's
    // artwork: ans, NFO in capitals, and bin chosen by --to for a name without extension. PNG, C
    // and Pascal outputs can be made again from the art and are replaced without asking.
    const Case cases[] = {
        {"$G convert a.ans b.ans", "b.ans", 1, false},
        {"$G convert a.ans b.ans --force", "b.ans", 0, true},
        {"$G convert a.ans B.NFO", "B.NFO", 1, false},
        {"$G convert a.ans b --to bin", "b", 1, false},  // what it writes is read too
        {"$G convert a.ans b.png", "b.png", 0, true},
        {"$G convert a.ans b.c", "b.c", 0, true},
        {"$G convert a.ans b.inc --to pas", "b.inc", 0, true},
        {"$G convert --to ans --out-dir out a.ans", "out/a.ans", 1, false},
        {"$G convert --to ans --out-dir out a.ans --force", "out/a.ans", 0, true},
    };
    write_text(path("a.ans"), art(5));
    // Must exist before the loop, because write_text puts the old out/a.ans there and does not
    // create directories.
    std::filesystem::create_directory(path("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Written again for every case, since b.ans and out/a.ans are targets twice and must not
        // carry over an earlier result.
        write_text(path(c.target), "previous");
        const Finished converted = shell(c.line);
        EXPECT_EQ(converted.status, c.status) << converted.err;
        EXPECT_EQ(read_text(path(c.target)) != "previous", c.replaced);
        if (!c.replaced) {
            // The hint about --out-dir is expected only when the line does not already use it.
            EXPECT_EQ(converted.err, "glyphora: " + c.target + ": Exists; --force replaces it" +
                                         (contains(c.line, "--out-dir")
                                              ? ""
                                              : ", and --out-dir DIR converts many files") +
                                         "\n");
        }
    }
    // A link planted in the output's place is a taken name, even when it leads nowhere.
    std::filesystem::create_symlink(path("elsewhere.ans"), path("link.ans"));
    EXPECT_EQ(shell("$G convert a.ans link.ans").status, 1);
    // Writing through the link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere.ans")));

    // Even with --force, an output that is another input of the run is not written, whatever
    // order the workers take them in.
    ASSERT_EQ(shell("$G convert a.ans a.bin").status, 0);
    const std::string before = read_text(path("a.ans"));
    // With --to ans and the current directory as destination, a.bin would become ./a.ans, which is
    // also an input. If it were written, a worker could read the new file in place of the
    // original.
    const Finished crossed = shell("$G convert --force --to ans --out-dir . a.bin a.ans");
    EXPECT_EQ(crossed.status, 1);
    EXPECT_TRUE(contains(crossed.err, "a.bin: Not converted: ./a.ans is read as a.ans in this run"))
        << crossed.err;
    EXPECT_EQ(read_text(path("a.ans")), before);
}

TEST_F(ConvertMany, DashIsStandardInputAndOutput) {
    write_text(path("a.ans"), art(3));
    ASSERT_EQ(shell("$G convert a.ans a.bin").status, 0);
    const std::string bin = read_text(path("a.bin"));

    struct Case {
        std::string line;
        int status;
        std::string out;  // empty: not compared
        std::string err;
    };
    // The script runs without pipefail, so a line's status is that of the last command in its
    // pipe. The size 7 x 2 comes from art(3): "piece 3" is 7 characters wide and the second line
    // holds 3 blocks. 70000000 bytes are just over the limit of 64 MiB, which is 67108864.
    const Case cases[] = {
        {"cat a.ans | $G convert --from ans - - --to bin", 0, bin, ""},
        {"$G convert a.ans - --to bin | cat", 0, bin, ""},
        {"$G convert --from bin - - --to bin < a.bin", 0, bin, ""},
        {"$G convert a.ans - --to bin > /dev/full", 1, "",
         "glyphora: standard output: Write error\n"},
        {"$G convert a.ans -", 2, "", "glyphora: standard output (-) needs --to\n"},
        {"cat a.ans | $G info -", 2, "",
         "glyphora: standard input: unknown format; name one with --from\n"},
        {"cat a.ans | $G info --from ans -", 0,
         "standard input: ANSI art (SAUCE and iCE read), 7 x 2, 2 lines used\n", ""},
        {"$G convert a.ans x.ans --sauce && cat x.ans | $G info -", 0, "", ""},  // SAUCE tells
        {"cat a.ans | $G show --from ans - a.ans", 0, "", ""},
        {"$G -", 2, "", "glyphora: -: unknown format; name one with --from\n"},  // the editor's
        {"$G show - -", 2, "", "glyphora: standard input (-) can be read only once\n"},
        {"head -c 70000000 /dev/zero | $G info --from bin -", 1, "",
         "glyphora: standard input: Too large for a picture (more than 64 MiB)\n"},
        {"$G convert --to png --out-dir out -", 2, "",
         "glyphora: --out-dir names its files after the inputs; - has no name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Finished run = shell(c.line);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
        }
        // Status 2 marks a wrong command line and adds the pointer to --help; status 1, a failure
        // while working, prints only its own message.
        if (c.status == 2) {
            EXPECT_EQ(run.err, c.err + "Try 'glyphora --help' for more information.\n");
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path("-"))) << "no file is named -";

    // A file that is named - is reached by its path.
    write_text(path("-"), art(4));
    // The name has no extension to tell the format, so --from is still needed.
    const Finished dotted = shell("$G convert --from ans ./- dashed.bin");
    EXPECT_EQ(dotted.status, 0) << dotted.err;
    EXPECT_TRUE(std::filesystem::exists(path("dashed.bin")));
    EXPECT_EQ(read_text(path("-")), art(4));
}

TEST(ConvertManyOnATerminal, ProgressIsShownAndTakenAwayAtTheEnd) {
    glyphora::testing::TemporaryDirectory directory;
    for (const char* name : {"a.ans", "b.ans", "c.ans"}) write_text(directory.path() / name, "art");
    SessionOptions options;
    options.arguments = {"convert", "--to",  "png",   "--out-dir", "out",
                         "a.ans",   "b.ans", "c.ans", "gone.ans"};
    options.working_directory = directory.path();
    TerminalSession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    // The status is checked for presence before it is dereferenced.
    ASSERT_TRUE(session.wait_status() && WIFEXITED(*session.wait_status()));
    EXPECT_EQ(WEXITSTATUS(*session.wait_status()), 1);
    // The output keeps what was sent to the terminal, so the progress line is found here although
    // the rows below show that it was wiped from the screen.
    EXPECT_TRUE(contains(session.output(), "glyphora: 4 of 4 files, 1 failed")) << session.output();
    EXPECT_EQ(session.row_text(1), "glyphora: gone.ans: No such file or directory")
        << session.screen_dump();
    EXPECT_EQ(session.row_text(2), "") << session.screen_dump();
}

}  // namespace
}  // namespace glyphora::e2e
