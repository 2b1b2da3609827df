#pragma once

#include <filesystem>
#include <string>

#include "core/console.h"
#include "core/display_kind.h"
#include "core/display_memory.h"
#include "core/file_system.h"
#include "core/host.h"
#include "core/input_pacer.h"
#include "core/keyboard.h"
#include "core/mouse_driver.h"
#include "core/rescue.h"

namespace glyphora {

// The program's last mouse status read: buttons and pixel position.
struct MouseState {
    int buttons = 0;
    int x = 0;
    int y = 0;
    int column() const { return x / MouseDriver::kCellPixels; }
    int row() const { return y / MouseDriver::kCellPixels; }
};

// The services under the editor: display memory, console, keyboard, mouse, files.
class Machine {
  public:
    // Rescue files go to `rescue_places`, or without any to the files' directory; the rescue
    // speaks in `rescue_wording`.
    Machine(Host& host, FileSystem files,
            std::filesystem::path program_directory = std::filesystem::path{},
            RescuePlaces rescue_places = RescuePlaces{}, RescueWording rescue_wording = {})
        : host(host),
          driver(host.mouse_present()),
          files(std::move(files)),
          program_directory(std::move(program_directory)),
          rescue(rescue_places.empty() ? RescuePlaces({}, {this->files.directory()})
                                       : std::move(rescue_places),
                 std::move(rescue_wording)) {}
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Host& host;
    DisplayMemory memory;
    Console console{memory};
    MouseDriver driver;
    MouseState mouse;
    KeyboardBuffer keyboard;
    InputPacer pacer{*this};
    DisplayKind display_kind = DisplayKind::kColour;
    FileSystem files;
    std::filesystem::path program_directory;  // where the title image is looked for second
    Rescue rescue;

    // The screen as the host shows it: lines 0-24, the visible pointer and cursor.
    ScreenFrame frame() const;
};

// Keyboard poll: never waits; each key is returned once; empty when none is waiting.
Key poll_key(Machine& machine);

// Repeats poll_key until a key comes.
Key wait_key(Machine& machine);

}  // namespace glyphora
