#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace glyphora {

inline constexpr int kDisplayBytes = 32000;
inline constexpr int kLineBytes = 160;
inline constexpr int kColumns = 80;
inline constexpr int kDisplayLines = 200;
inline constexpr int kScreenLines = 25;
inline constexpr int kScreenBytes = kScreenLines * kLineBytes;  // 4000

// The lines of the screen below the panel, where the editor shows the picture store.
inline constexpr int kEditWindowOffset = 1280;
inline constexpr int kEditWindowBytes = kScreenBytes - kEditWindowOffset;  // 2720

// The copy buffer follows the screen; the copy mode's rectangle starts on its second line.
inline constexpr int kCopyBufferOffset = kScreenBytes;                       // 4000
inline constexpr int kCopyRectangleOffset = kCopyBufferOffset + kLineBytes;  // 4160
inline constexpr int kPictureStoreOffset = 8000;
inline constexpr int kPictureStoreBytes = 24000;
inline constexpr int kPictureLines = 150;

// Picture lines count from 1; line 1 is the store's first line, display line 50.
constexpr int display_line_of(int picture_line) {
    return kPictureStoreOffset / kLineBytes + picture_line - 1;
}
constexpr int picture_line_of(int display_line) {
    return display_line - kPictureStoreOffset / kLineBytes + 1;
}
// Where a picture line starts: in display memory, and within the store's own bytes.
constexpr int picture_line_offset(int picture_line) {
    return display_line_of(picture_line) * kLineBytes;
}
constexpr int store_offset_of(int picture_line) {
    return (picture_line - 1) * kLineBytes;
}
// The picture line a byte of the store lies on.
constexpr int picture_line_at(int store_offset) {
    return store_offset / kLineBytes + 1;
}

inline constexpr int kBlankCharacter = 32;
inline constexpr int kBlankFillAttribute = 0x0F;

// The 32000 bytes of 200 lines x 160 bytes: screen, copy buffer and picture store.
// Cell accessors ignore positions outside the memory; nothing is ever written beyond it.
class DisplayMemory {
  public:
    static constexpr int offset_of(int x, int line) { return line * kLineBytes + x * 2; }

    void put_cell(int x, int line, int character, int attribute);
    int read_char(int x, int line) const;
    int read_attr(int x, int line) const;

    std::uint8_t byte(int offset) const;
    void set_byte(int offset, int value);

    // Cells from `first_offset` (even) up to the end of memory get `character` in `attribute`.
    void fill_cells(int first_offset, int character, int attribute);
    void blank_fill() { fill_cells(kEditWindowOffset, kBlankCharacter, kBlankFillAttribute); }

    std::span<std::uint8_t, kDisplayBytes> bytes() { return bytes_; }
    std::span<const std::uint8_t, kDisplayBytes> bytes() const { return bytes_; }

  private:
    std::array<std::uint8_t, kDisplayBytes> bytes_{};
};

}  // namespace glyphora
