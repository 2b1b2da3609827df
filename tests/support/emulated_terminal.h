#pragma once

// libvterm as the terminal the unit tests judge output by (built where pkg-config found it).
#ifdef GLYPHORA_HAVE_VTERM
#include <vterm.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace glyphora::testing {

// A libvterm screen of `rows` x `columns`, reset, taking bytes as UTF-8 or as 8-bit characters.
class EmulatedTerminal {
  public:
    enum class Encoding { kUtf8, kEightBit };

    EmulatedTerminal(int rows, int columns, Encoding encoding)
        : terminal_(vterm_new(rows, columns)) {
        vterm_set_utf8(terminal_.get(), encoding == Encoding::kUtf8 ? 1 : 0);
        screen_ = vterm_obtain_screen(terminal_.get());
        vterm_screen_reset(screen_, 1);
    }

    void write(std::string_view bytes) {
        vterm_input_write(terminal_.get(), bytes.data(), bytes.size());
    }
    void write(std::span<const std::uint8_t> bytes) {
        write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The cell at 0-based `row` and `column`; an empty cell outside the screen.
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }

  private:
    struct Deleter {
        void operator()(VTerm* terminal) const { vterm_free(terminal); }
    };
    std::unique_ptr<VTerm, Deleter> terminal_;
    VTermScreen* screen_ = nullptr;
};

}  // namespace glyphora::testing
#endif
