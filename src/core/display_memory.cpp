/*
 * Reads and writes display memory by cell or by byte, with each offset checked before use. Writes
 * outside the memory are dropped and reads there give 0, so callers may pass positions off the
 * screen. A cell is two neighbouring bytes, the character and then its attribute.
 */
#include "core/display_memory.h"

#include <algorithm>

namespace glyphora {

namespace {
bool cell_inside(int offset) {
    // The attribute byte must fit as well, so the last byte of the memory cannot start a cell.
    return offset >= 0 && offset + 1 < kDisplayBytes;
}
}  // namespace

void DisplayMemory::put_cell(int x, int line, int character, int attribute) {
    const int offset = offset_of(x, line);
    if (!cell_inside(offset)) return;
    bytes_[offset] = static_cast<std::uint8_t>(character);
    bytes_[offset + 1] = static_cast<std::uint8_t>(attribute);
}

int DisplayMemory::read_char(int x, int line) const {
    const int offset = offset_of(x, line);
    // The 0 for a place outside looks the same as a stored 0.
    return cell_inside(offset) ? bytes_[offset] : 0;
}

int DisplayMemory::read_attr(int x, int line) const {
    const int offset = offset_of(x, line);
    return cell_inside(offset) ? bytes_[offset + 1] : 0;
}

std::uint8_t DisplayMemory::byte(int offset) const {
    return offset >= 0 && offset < kDisplayBytes ? bytes_[offset] : 0;
}

void DisplayMemory::set_byte(int offset, int value) {
    if (offset >= 0 && offset < kDisplayBytes) bytes_[offset] = static_cast<std::uint8_t>(value);
}

void DisplayMemory::fill_cells(int first_offset, int character, int attribute) {
    const int start = std::max(first_offset, 0);
    // Rounded down to whole cells: with 5 bytes left after `start`, 4 are filled and the last
    // stays as it was. A start at or past the end leaves nothing to do.
    const int end = start + (kDisplayBytes - start) / 2 * 2;
    if (start >= end) return;
    bytes_[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>(character);
    bytes_[static_cast<std::size_t>(start) + 1] = static_cast<std::uint8_t>(attribute);
    // The cells filled so far copied after themselves: a few block copies, not a loop a cell.
    for (int filled = 2; start + filled < end; filled *= 2) {
        // The filled part doubles each time and the minimum trims the last copy: 10 bytes are
        // filled as 2, then 2, 4 and 2 more. No copy is longer than what is already filled, so
        // source and destination never overlap.
        std::copy_n(bytes_.begin() + start, std::min(filled, end - start - filled),
                    bytes_.begin() + start + filled);
    }
}

}  // namespace glyphora
