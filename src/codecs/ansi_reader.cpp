#include "codecs/ansi_reader.h"

#include <algorithm>
#include <array>

#include "core/attribute.h"
#include "core/control_sequences.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr int kTabStop = 8;
constexpr int kMaxParameters = 16;
constexpr int kLargestParameter = 9999;
constexpr int kFarthestRow = 1 << 24;  // rows below stay countable without overflow
constexpr int kDefaultForeground = 7;

// The SGR state; the attribute it gives is computed on each change.
struct Pen {
    int foreground = kDefaultForeground;
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool conceal = false;

    std::uint8_t attribute() const {
        int shown_foreground = reverse ? background : foreground;
        const int shown_background = reverse ? foreground : background;
        if (bold) shown_foreground |= 8;
        if (conceal) shown_foreground = shown_background;
        return Attribute::of(shown_foreground, shown_background, blink).byte;
    }
};

struct Cursor {
    int x = 0;
    int row = 0;
};

class AnsiInterpreter {
  public:
    // Wraps at `width`; the grid keeps the cells within its own columns.
    AnsiInterpreter(PictureGrid& grid, int width) : grid_(grid), width_(std::max(width, 1)) {}

    void run(std::span<const std::uint8_t> bytes);
    int columns_drawn() const { return columns_drawn_; }
    int rows_drawn() const { return rows_drawn_; }

  private:
    void draw(std::uint8_t character);
    std::size_t sequence(std::span<const std::uint8_t> bytes, std::size_t at);
    void control(std::uint8_t final_byte, std::span<const int> parameters);
    void select_graphics(std::span<const int> parameters);
    void erase(int x_first, int x_end, int row);
    void erase_display(int mode);

    PictureGrid& grid_;
    int width_;
    Cursor cursor_;
    Cursor saved_;
    Pen pen_;
    std::uint8_t attribute_ = Pen{}.attribute();
    int columns_drawn_ = 0;
    int rows_drawn_ = 0;
};

void AnsiInterpreter::draw(std::uint8_t character) {
    grid_.put(cursor_.x, cursor_.row, character, attribute_);
    columns_drawn_ = std::max(columns_drawn_, cursor_.x + 1);
    rows_drawn_ = std::max(rows_drawn_, cursor_.row + 1);
    if (++cursor_.x >= width_) {
        cursor_.x = 0;
        cursor_.row = std::min(cursor_.row + 1, kFarthestRow);
    }
}

void AnsiInterpreter::run(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::uint8_t byte = bytes[at];
        switch (byte) {
            case kEndOfFileByte:
                return;
            case kEscapeByte:
                at = sequence(bytes, at + 1);
                continue;
            case kCarriageReturn:
                cursor_.x = 0;
                break;
            case kLineFeed:
                cursor_.x = 0;
                cursor_.row = std::min(cursor_.row + 1, kFarthestRow);
                break;
            case kTab:
                cursor_.x = std::min((cursor_.x / kTabStop + 1) * kTabStop, width_ - 1);
                break;
            default:
                draw(byte);
        }
        ++at;
    }
}

// The sequence after an ESC at `at`; returns where the bytes go on.
std::size_t AnsiInterpreter::sequence(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at >= bytes.size()) return at;
    if (bytes[at] != '[') {
        // A two-byte escape: skipped, unless its second byte is a control of its own.
        return bytes[at] >= 0x20 && bytes[at] < 0x7F ? at + 1 : at;
    }
    ++at;
    std::array<int, kMaxParameters> parameters{};
    int count = 0;
    bool private_sequence = false;
    bool digits = false;
    for (; at < bytes.size(); ++at) {
        const std::uint8_t byte = bytes[at];
        if (byte >= '0' && byte <= '9') {
            if (count < kMaxParameters) {
                int& value = parameters[static_cast<std::size_t>(count)];
                value = std::min(value * 10 + (byte - '0'), kLargestParameter);
            }
            digits = true;
        } else if (byte == ';') {
            ++count;
            digits = false;
        } else if ((byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F)) {
            private_sequence = true;  // "<=>?" or intermediate bytes: not an ANSI.SYS sequence
        } else if (byte >= 0x40 && byte <= 0x7E) {
            if (digits || count > 0) ++count;
            if (!private_sequence)
                control(byte, std::span<const int>(
                                  parameters.data(),
                                  static_cast<std::size_t>(std::min(count, kMaxParameters))));
            return at + 1;
        } else {
            return at;  // a malformed sequence ends before a byte that is no part of one
        }
    }
    return at;
}

int parameter_or(std::span<const int> parameters, std::size_t index, int fallback) {
    return index < parameters.size() && parameters[index] != 0 ? parameters[index] : fallback;
}

void AnsiInterpreter::control(std::uint8_t final_byte, std::span<const int> parameters) {
    const int count = parameter_or(parameters, 0, 1);
    switch (final_byte) {
        case 'A':
            cursor_.row = std::max(cursor_.row - count, 0);
            break;
        case 'B':
            cursor_.row = std::min(cursor_.row + count, kFarthestRow);
            break;
        case 'C':
            cursor_.x = std::min(cursor_.x + count, width_ - 1);
            break;
        case 'D':
            cursor_.x = std::max(cursor_.x - count, 0);
            break;
        case 'H':
        case 'f':
            cursor_.row = std::min(parameter_or(parameters, 0, 1), kFarthestRow) - 1;
            cursor_.x = std::min(parameter_or(parameters, 1, 1), width_) - 1;
            break;
        case 's':
            saved_ = cursor_;
            break;
        case 'u':
            cursor_ = saved_;
            break;
        case 'J':
            erase_display(parameters.empty() ? 0 : parameters[0]);
            break;
        case 'K': {
            const int mode = parameters.empty() ? 0 : parameters[0];
            if (mode == 0) erase(cursor_.x, width_, cursor_.row);
            if (mode == 1) erase(0, cursor_.x + 1, cursor_.row);
            if (mode == 2) erase(0, width_, cursor_.row);
            break;
        }
        case 'm':
            select_graphics(parameters);
            break;
        default:
            break;
    }
}

void AnsiInterpreter::erase(int x_first, int x_end, int row) {
    grid_.fill(x_first, x_end, row, kBlankCharacter, attribute_);
}

void AnsiInterpreter::erase_display(int mode) {
    const int last_row = std::min(cursor_.row, grid_.rows());
    if (mode == 0) {
        erase(cursor_.x, width_, cursor_.row);
        for (int row = cursor_.row + 1; row < grid_.rows(); ++row) erase(0, width_, row);
    } else if (mode == 1) {
        for (int row = 0; row < last_row; ++row) erase(0, width_, row);
        erase(0, cursor_.x + 1, cursor_.row);
    } else if (mode == 2) {
        for (int row = 0; row < grid_.rows(); ++row) erase(0, width_, row);
        cursor_ = {};
    }
}

void AnsiInterpreter::select_graphics(std::span<const int> parameters) {
    if (parameters.empty()) pen_ = {};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int value = parameters[i];
        if (value == 0) {
            pen_ = {};
        } else if (value == 1) {
            pen_.bold = true;
        } else if (value == 5) {
            pen_.blink = true;
        } else if (value == 7) {
            pen_.reverse = true;
        } else if (value == 8) {
            pen_.conceal = true;
        } else if (value == 22) {
            pen_.bold = false;
        } else if (value == 25) {
            pen_.blink = false;
        } else if (value == 27) {
            pen_.reverse = false;
        } else if (value >= 30 && value <= 37) {
            pen_.foreground = ansi_colour_number(value - 30);
        } else if (value == 39) {
            pen_.foreground = kDefaultForeground;
        } else if (value >= 40 && value <= 47) {
            pen_.background = ansi_colour_number(value - 40);
        } else if (value == 49) {
            pen_.background = 0;
        } else if (value == 38 || value == 48) {
            // An extended colour's own parameters are not SGR codes.
            const int kind = i + 1 < parameters.size() ? parameters[i + 1] : 0;
            i += kind == 5 ? 2 : kind == 2 ? 4 : 1;
        }
    }
    attribute_ = pen_.attribute();
}

}  // namespace

DecodedPicture read_ansi(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const SauceSplit split = split_sauce(file);
    DecodedPicture picture;
    int width = kColumns;
    if (split.sauce && split.sauce->data_type == sauce_type::kCharacter &&
        split.sauce->columns() > 0) {
        width = split.sauce->columns();
    }
    picture.grid = PictureGrid(width, limits);
    AnsiInterpreter interpreter(picture.grid, width);
    interpreter.run(split.content);
    // Rows only erased below the last one drawn are no part of the picture.
    picture.grid.resize(std::min(interpreter.rows_drawn(), picture.grid.rows()));
    picture.set_size(interpreter.columns_drawn(), interpreter.rows_drawn());
    if (split.sauce) {
        picture.ice = split.sauce->ice();
        picture.letter_spacing = split.sauce->letter_spacing();
    }
    picture.sauce = split.sauce;
    return picture;
}

}  // namespace glyphora
