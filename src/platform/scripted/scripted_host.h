#pragma once

#include <deque>
#include <functional>
#include <string>
#include <variant>

#include "core/host.h"

namespace glyphora {
class Machine;
}

namespace glyphora {

// Thrown when the program would wait for input after the script has run out; tests catch it
// to inspect the state.
struct EndOfScript {};

// A host for tests: input comes from a script of events and checks, nothing is shown.
class ScriptedHost : public Host {
  public:
    using Check = std::function<void(const Machine&)>;

    void wait_for_input(const ScreenFrame& frame, std::deque<InputEvent>& queue) override;
    bool mouse_present() const override { return true; }
    void run_shell(const ScreenFrame& frame, const std::function<void()>& ending) override;

    // The machine the checks and the shell are given.
    void watch(const Machine& machine) { machine_ = &machine; }

    // Script builders; positions are cells.
    ScriptedHost& key(Key key);
    ScriptedHost& keys(std::string_view characters);   // one key per character
    ScriptedHost& paste(std::string_view characters);  // the same, as a paste brings them
    ScriptedHost& extended(int scan_code);
    ScriptedHost& move(int column, int row);  // keeps the buttons held
    ScriptedHost& buttons(int buttons);       // keeps the position
    ScriptedHost& press(int buttons, int column, int row);
    ScriptedHost& release();
    ScriptedHost& click(int buttons, int column, int row);  // press and release
    ScriptedHost& then(Check check);                        // runs when the program reaches it

    void set_shell(std::function<void(const Machine&)> shell) { shell_ = std::move(shell); }
    // The program is ended (ProgramEnd, status 1) while the shell runs, after it.
    void end_program_in_shell() { ends_in_shell_ = true; }

    int shell_runs() const { return shell_runs_; }
    bool exhausted() const { return script_.empty(); }

  private:
    using Step = std::variant<InputEvent, Check>;

    const Machine& watched() const;

    std::deque<Step> script_;
    int buttons_ = 0;
    int column_ = 40;
    int row_ = 12;
    std::function<void(const Machine&)> shell_;
    int shell_runs_ = 0;
    bool ends_in_shell_ = false;
    const Machine* machine_ = nullptr;
};

}  // namespace glyphora
