/*
 * Plays a byte stream onto a growing grid of cells and returns either that grid or the first thing
 * it refused. One Reader serves one call: the cursor, the current attribute and the screen build
 * up in its members while read walks the bytes, and the finished screen is moved out. Escape
 * sequences advance the read position themselves and leave their refusal text for read to hand
 * back.
 */
#include "support/ansi_sys_reference.h"

#include <algorithm>
#include <iterator>

namespace glyphora::testing {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kEndOfText = 26;
constexpr std::uint8_t kBlankInGrey[] = {' ', 0x07};

// Colour numbers of SGR (red, green, blue bits) as the adapter's (blue, green, red).
int adapter_colour(int sgr_colour) {
    // Bits 0 and 2 change places and green stays in bit 1: 1 becomes 4, and 3 becomes 6.
    return ((sgr_colour & 1) << 2) | (sgr_colour & 2) | ((sgr_colour & 4) >> 2);
}

class Reader {
  public:
    explicit Reader(int columns) { screen_.columns = columns; }

    ReferenceRead read(std::span<const std::uint8_t> bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::uint8_t byte = bytes[at];
            if (byte == '\r') {
                x_ = 0;
                ++at;
            } else if (byte == '\n') {
                ++y_;
                ++at;
            } else if (byte == kEscape) {
                if (!sequence(bytes, at)) return {std::nullopt, refusal_};
            } else if (byte == '\t' || byte == kEndOfText) {
                return refuse("control byte " + std::to_string(byte), at);
            } else {
                put(byte);
                ++at;
            }
        }
        return {std::move(screen_), {}};
    }

  private:
    ReferenceRead refuse(const std::string& what, std::size_t at) {
        return {std::nullopt, what + " at byte " + std::to_string(at)};
    }

    void put(std::uint8_t glyph) {
        // Rows are added only when a byte is written, so line feeds at the end of the art add
        // none. With 1 row present and the cursor in row 3, three blank rows are added first.
        while (screen_.rows <= y_) {
            for (int x = 0; x < screen_.columns; ++x)
                screen_.cells.insert(screen_.cells.end(), std::begin(kBlankInGrey),
                                     std::end(kBlankInGrey));
            ++screen_.rows;
        }
        const auto at = (static_cast<std::size_t>(y_) * static_cast<std::size_t>(screen_.columns) +
                         static_cast<std::size_t>(x_)) *
                        2;
        screen_.cells[at] = glyph;
        screen_.cells[at + 1] = attribute_;
        // After a byte in the last column the cursor already stands at the start of the next row,
        // so a CR LF that follows leaves an empty row.
        if (++x_ == screen_.columns) {
            x_ = 0;
            ++y_;
        }
    }

    // ESC [ parameters final: only CUF and SGR.
    bool sequence(std::span<const std::uint8_t> bytes, std::size_t& at) {
        const std::size_t start = at;
        if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            refusal_ = "ESC without [ at byte " + std::to_string(start);
            return false;
        }
        at += 2;
        // Starting with one 0 makes an omitted parameter count as 0: ESC [ m resets the attribute,
        // and "1;" is read as 1 and 0.
        std::vector<int> parameters{0};
        bool digits = false;
        for (; at < bytes.size(); ++at) {
            const std::uint8_t byte = bytes[at];
            if (byte >= '0' && byte <= '9') {
                parameters.back() = parameters.back() * 10 + (byte - '0');
                digits = true;
                // Stopping here keeps the number from overflowing. The digit itself is then taken
                // as the final byte, so 300 is refused as a sequence ending in byte 48.
                if (parameters.back() > 255) break;
            } else if (byte == ';') {
                parameters.push_back(0);
                digits = false;
            } else {
                break;
            }
        }
        if (at >= bytes.size()) {
            refusal_ = "unfinished sequence at byte " + std::to_string(start);
            return false;
        }
        const std::uint8_t final_byte = bytes[at++];
        if (final_byte == 'C' && parameters.size() == 1) {
            // An omitted count and a count of 0 both move one column.
            const int count = digits ? std::max(parameters[0], 1) : 1;
            x_ = std::min(x_ + count, screen_.columns - 1);
            return true;
        }
        if (final_byte != 'm') {
            refusal_ = "sequence ending in byte " + std::to_string(final_byte) + " at byte " +
                       std::to_string(start);
            return false;
        }
        // Parameters apply from left to right on top of the current attribute, so a 0 wipes what
        // came before it. From 0x07, 1;33;44 gives 0x0F, then 0x0E, then 0x1E.
        for (const int value : parameters) {
            if (value == 0) {
                attribute_ = 0x07;
            } else if (value == 1) {
                attribute_ |= 0x08;
            } else if (value == 5) {
                attribute_ |= 0x80;
            } else if (value >= 30 && value <= 37) {
                attribute_ =
                    static_cast<std::uint8_t>((attribute_ & 0xF8) | adapter_colour(value - 30));
            } else if (value >= 40 && value <= 47) {
                attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) |
                                                       adapter_colour(value - 40) << 4);
            } else {
                refusal_ =
                    "SGR parameter " + std::to_string(value) + " at byte " + std::to_string(start);
                return false;
            }
        }
        return true;
    }

    ReferenceScreen screen_;
    int x_ = 0;
    int y_ = 0;
    std::uint8_t attribute_ = 0x07;
    std::string refusal_;
};

}  // namespace

// x and y count from 0 and must lie within columns and rows, since the index is not checked.
std::uint8_t ReferenceScreen::glyph(int x, int y) const {
    return cells[(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)) *
                 2];
}

std::uint8_t ReferenceScreen::attribute(int x, int y) const {
    return cells[(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)) *
                     2 +
                 1];
}

ReferenceRead read_as_ansi_sys(std::span<const std::uint8_t> bytes, int columns) {
    return Reader(columns).read(bytes);
}

}  // namespace glyphora::testing
