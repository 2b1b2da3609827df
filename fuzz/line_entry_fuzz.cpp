// Number and text entry: any keys typed from any cursor position write nothing outside the
// visible screen, and what the entry returns is what it promises.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/display_memory.h"
#include "core/failure.h"
#include "core/machine.h"
#include "editor/line_entry.h"
#include "fuzz_check.h"
#include "platform/scripted/scripted_host.h"

namespace {

using namespace glyphora;

constexpr std::size_t kHeader = 4;  // entry kind, cursor row, cursor column, prompt length

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    const bool number = data[0] % 2 == 0;
    const int row = data[1] % kScreenLines + 1;
    const int column = data[2] % kColumns + 1;
    const std::size_t prompt_length = std::min<std::size_t>(data[3] % 100, size - kHeader);
    const std::string prompt(reinterpret_cast<const char*>(data) + kHeader, prompt_length);

    ScriptedHost host;
    Machine machine(host, FileSystem("/nonexistent"));
    host.watch(machine);
    // Every byte outside the screen gets a value of its own, to see any change there.
    auto bytes = machine.memory.bytes();
    for (std::size_t i = kScreenBytes; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const std::array<std::uint8_t, kDisplayBytes> before = [&] {
        std::array<std::uint8_t, kDisplayBytes> copy{};
        std::copy(bytes.begin(), bytes.end(), copy.begin());
        return copy;
    }();
    machine.console.set_cursor(row, column);

    // The keys: a byte each; 0 starts an extended key whose scan code is the next byte.
    for (std::size_t i = kHeader + prompt_length; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            host.extended(data[++i]);
        } else {
            host.key(Key::character(data[i]));
        }
    }
    try {
        if (number) {
            const int value = number_entry(machine, prompt);
            FUZZ_CHECK(value >= -32768 && value <= 32767);
        } else {
            const std::string text = text_entry(machine, prompt);
            FUZZ_CHECK(text.size() <= static_cast<std::size_t>(kMaxEntryLength));
        }
    } catch (const EndOfScript&) {
        // the keys ran out before the entry ended
    } catch (const Failure&) {
        // a console value out of range fails, as it may
    }
    FUZZ_CHECK(
        std::equal(before.begin() + kScreenBytes, before.end(), bytes.begin() + kScreenBytes));
    FUZZ_CHECK(machine.console.cursor_row() >= 1 && machine.console.cursor_row() <= kScreenLines);
    FUZZ_CHECK(machine.console.cursor_column() >= 1 &&
               machine.console.cursor_column() <= kColumns + 1);
    return 0;
}
