/*
 * Drives the input pacer with a scripted host and checks which typed keys reach the keyboard
 * buffer. A test queues its whole script, polls until the script ends, and only then drains the
 * buffer.
 */
#include "core/input_pacer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/machine.h"
#include "platform/scripted/scripted_host.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

// Polls the way a page waiting for the mouse does (no key is read) until the script ends.
void poll_until_script_ends(Machine& machine) {
    try {
        for (;;) machine.pacer.count_poll();
    } catch (const EndOfScript&) {
    }
}

class InputPacerTest : public ::testing::Test {
  protected:
    InputPacerTest() { host.watch(machine); }

    // Members are built in this order and destroyed in reverse, so the host and the directory
    // outlive the machine that uses them.
    ScriptedHost host;
    glyphora::testing::TemporaryDirectory directory;
    Machine machine{host, FileSystem(directory.path())};
};

TEST_F(InputPacerTest, TypeaheadKeepsTheFirstFifteenKeysAndDropsTheRest) {
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789";
    host.keys(typed);
    poll_until_script_ends(machine);
    std::string kept;
    while (!machine.keyboard.empty()) kept += machine.keyboard.pop().text();
    EXPECT_EQ(kept, typed.substr(0, KeyboardBuffer::kCapacity));
}

TEST_F(InputPacerTest, AKeyReadFromAFullBufferMakesRoomForTheNextOneTyped) {
    host.keys(std::string(KeyboardBuffer::kCapacity + 5, 'a'));
    host.then([this](const Machine&) { machine.keyboard.pop(); });  // the program reads one
    host.keys("bc");
    poll_until_script_ends(machine);
    std::string kept;
    while (!machine.keyboard.empty()) kept += machine.keyboard.pop().text();
    // The first keys overfill the buffer by 5, which are lost. The pop frees one place, "b" takes
    // it and "c" is dropped.
    EXPECT_EQ(kept, std::string(KeyboardBuffer::kCapacity - 1, 'a') + "b");
}

}  // namespace
}  // namespace glyphora
