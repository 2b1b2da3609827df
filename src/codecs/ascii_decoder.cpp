/*
 * Writes a byte stream into display memory cell by cell, keeping the column, line and end state
 * between calls so that a file can be fed in pieces.
 */
#include "codecs/ascii_decoder.h"

namespace glyphora {

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kLineLimit = kDisplayLines - 1;

// Both bytes of the cell must fit, hence the offset of the second one.
bool cell_fits(int x, int line) {
    return DisplayMemory::offset_of(x, line) + 1 < kDisplayBytes;
}

}  // namespace

bool AsciiDecoder::feed(std::span<const std::uint8_t> bytes) {
    if (line_ >= kLineLimit) ended_ = true;
    for (const std::uint8_t byte : bytes) {
        if (ended_) break;
        if (byte == kCarriageReturn) {
            // After 80 or more bytes the column is past the edge, so nothing is blanked, and the
            // next line still starts just one line down.
            for (int column = x_; column < kColumns; ++column)
                memory_.put_cell(column, line_, kBlankCharacter, attribute_);
            x_ = 0;
            ++line_;
        } else if (byte != kLineFeed) {
            if (!cell_fits(x_, line_)) {
                ended_ = true;
                break;
            }
            memory_.put_cell(x_, line_, byte, attribute_);
            ++x_;
        }
        if (line_ >= kLineLimit) ended_ = true;
    }
    return !ended_;
}

void decode_ascii(std::span<const std::uint8_t> bytes, DisplayMemory& memory, int first_line,
                  int attribute) {
    AsciiDecoder(memory, first_line, attribute).feed(bytes);
}

}  // namespace glyphora
