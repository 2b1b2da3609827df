/*
 * Plays a prepared script to the program in place of a user. The builders append events and checks
 * to one queue, and wait_for_input takes them off in order. The mouse builders share the buttons
 * and position last scripted, so each event carries the full mouse state at its place in the
 * script.
 */
#include "platform/scripted/scripted_host.h"

#include <stdexcept>

#include "core/failure.h"
#include "core/key.h"

namespace glyphora {

// Runs the checks at the front of the script until an event turns up, and delivers that one event
// per call. Checks at the very end still run before EndOfScript is thrown.
void ScriptedHost::wait_for_input(const ScreenFrame&, std::deque<InputEvent>& queue) {
    while (!script_.empty()) {
        Step step = std::move(script_.front());
        // The step is off the script before its check runs, so exhausted() is already true inside
        // the last check.
        script_.pop_front();
        if (auto* check = std::get_if<Check>(&step)) {
            (*check)(watched());
            continue;
        }
        queue.push_back(std::get<InputEvent>(std::move(step)));
        return;
    }
    throw EndOfScript{};
}

void ScriptedHost::run_shell(const ScreenFrame&, const std::function<void()>& ending) {
    ++shell_runs_;
    if (shell_) shell_(watched());
    if (!ends_in_shell_) return;
    // The ending callback has to run before the throw, which leaves this call for good.
    ending();
    throw ProgramEnd{1};
}

// watch() must have been called before the first check or shell function runs.
const Machine& ScriptedHost::watched() const {
    if (machine_ == nullptr)
        throw std::logic_error("a scripted check runs without a watched machine");
    return *machine_;
}

ScriptedHost& ScriptedHost::key(Key key) {
    script_.emplace_back(InputEvent{KeyEvent{std::move(key)}});
    return *this;
}

ScriptedHost& ScriptedHost::keys(std::string_view characters) {
    // Going through unsigned char keeps characters above 127 from turning negative.
    for (char c : characters) key(Key::character(static_cast<unsigned char>(c)));
    return *this;
}

ScriptedHost& ScriptedHost::paste(std::string_view characters) {
    for (char c : characters) {
        script_.emplace_back(
            InputEvent{KeyEvent{Key::character(static_cast<unsigned char>(c)), true}});
    }
    return *this;
}

ScriptedHost& ScriptedHost::extended(int scan_code) {
    return key(Key::extended(scan_code));
}

ScriptedHost& ScriptedHost::move(int column, int row) {
    column_ = column;
    row_ = row;
    script_.emplace_back(InputEvent{MouseEvent{buttons_, column_, row_}});
    return *this;
}

ScriptedHost& ScriptedHost::buttons(int buttons) {
    buttons_ = buttons;
    script_.emplace_back(InputEvent{MouseEvent{buttons_, column_, row_}});
    return *this;
}

ScriptedHost& ScriptedHost::press(int buttons, int column, int row) {
    // Set without an event of its own, so that move() reports position and buttons together in
    // one.
    buttons_ = buttons;
    return move(column, row);
}

ScriptedHost& ScriptedHost::release() {
    return buttons(0);
}

ScriptedHost& ScriptedHost::click(int buttons, int column, int row) {
    press(buttons, column, row);
    return release();
}

ScriptedHost& ScriptedHost::then(Check check) {
    script_.emplace_back(std::move(check));
    return *this;
}

}  // namespace glyphora
