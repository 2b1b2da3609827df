#include "codecs/ansi_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codecs/extended_colours.h"
#include "core/attribute.h"
#include "core/control_sequences.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr int kTabStop = 8;
constexpr int kMaxParameters = 16;
constexpr int kMaxSubParameters = 5;  // 38:2:space:r:g:b
constexpr int kLargestParameter = 9999;
constexpr int kFarthestRow = 1 << 24;  // rows below stay countable without overflow
constexpr int kDefaultForeground = 7;
constexpr int kBrightColour = 8;
constexpr int kLargestComponent = 255;
// ansilove looks this far for the end of a sequence; a damaged one that runs longer is text.
constexpr std::size_t kDamagedSequenceReach = 14;
// The final bytes ansilove knows; in a damaged sequence it reads past the others.
constexpr std::string_view kAnsiloveFinalBytes = "HfABCDsuJmphlKt";
// The cells the erases may blank in all, in pictures of the largest size: a file of repeated
// erases stops being read there instead of making the reader slow.
constexpr std::size_t kEraseWorkPerLargestPicture = 4;

// One parameter of a control sequence. A sequence starts each one as it reaches it
// (`Parameter{}`), so that the ones it never reaches cost nothing.
struct Parameter {
    int value;
    bool damaged;   // held a byte that is no part of a sequence
    int sub_count;  // parts after a ':'
    std::array<int, kMaxSubParameters> subs;

    // As ansilove reads it: a damaged parameter or one with parts is 0.
    int number() const { return damaged || sub_count > 0 ? 0 : value; }
};

// A colour as the pen holds it: a display colour 0-15, and whether it stands for another.
struct PenColour {
    int colour = 0;
    bool mapped = false;
};

// The SGR state; the attribute it gives is computed on each change.
struct Pen {
    PenColour foreground{kDefaultForeground};
    PenColour background{};
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool conceal = false;

    std::uint8_t attribute() const {
        int shown_foreground = foreground.colour | (bold ? kBrightColour : 0);
        int shown_background = background.colour;
        if (reverse) {
            shown_foreground = background.colour | (shown_foreground & kBrightColour);
            shown_background = foreground.colour & 7;
        }
        if (conceal) shown_foreground = shown_background;
        // A bright background is the blink bit of an iCE picture.
        return Attribute::of(shown_foreground, shown_background,
                             blink || (shown_background & kBrightColour) != 0)
            .byte;
    }
    // Reversed, the background takes the foreground's colour without its brightness.
    bool bright_background() const { return !reverse && (background.colour & kBrightColour) != 0; }
    bool mapped() const { return foreground.mapped || background.mapped; }
};

// What a drawn cell tells of the picture, taken from the pen on each change.
struct PenLook {
    bool mapped = false;
    bool blinks = false;
    bool bright_background = false;
};

struct Cursor {
    int x = 0;
    int row = 0;
};

// Where a control string (DCS, OSC, APC, PM, SOS) may end, found once for the whole file.
struct StringEnds {
    std::size_t none_from = SIZE_MAX;  // no end lies at or after this offset
};

class AnsiInterpreter {
  public:
    // Wraps at `width`; the grid keeps the cells within its own columns.
    AnsiInterpreter(PictureGrid& grid, int width, std::size_t erase_budget)
        : grid_(grid), width_(std::max(width, 1)), erase_budget_(erase_budget) {}

    void run(std::span<const std::uint8_t> bytes);
    int columns_drawn() const { return columns_drawn_; }
    int rows_drawn() const { return rows_drawn_; }
    std::vector<std::string> warnings() const;
    bool bright_backgrounds() const { return bright_backgrounds_; }

  private:
    void draw(std::uint8_t character);
    std::size_t escape(std::span<const std::uint8_t> bytes, std::size_t at);
    std::size_t sequence(std::span<const std::uint8_t> bytes, std::size_t at);
    std::size_t control_string(std::span<const std::uint8_t> bytes, std::size_t at, bool bell_ends);
    void control(std::uint8_t final_byte, std::span<const Parameter> parameters);
    void select_graphics(std::span<const Parameter> parameters);
    std::size_t extended_colour(std::span<const Parameter> parameters, std::size_t at,
                                PenColour& colour);
    void pablodraw_colour(std::span<const Parameter> parameters);
    void take_pen();
    bool afford(std::size_t cells);
    void erase(int x_first, int x_end, int row);
    void erase_display(int mode);
    void clear_display();

    PictureGrid& grid_;
    int width_;
    std::size_t erase_budget_;
    Cursor cursor_;
    Cursor saved_;
    Pen pen_;
    std::uint8_t attribute_ = Pen{}.attribute();
    PenLook look_;
    int columns_drawn_ = 0;
    int rows_drawn_ = 0;
    std::size_t mapped_cells_ = 0;
    bool blinking_cells_ = false;
    bool bright_backgrounds_ = false;
    std::size_t stopped_at_ = SIZE_MAX;  // where the erase budget ran out
    std::size_t escape_at_ = 0;          // where the sequence being read starts
    StringEnds string_ends_;
    StringEnds osc_ends_;
};

void AnsiInterpreter::draw(std::uint8_t character) {
    grid_.put(cursor_.x, cursor_.row, character, attribute_);
    columns_drawn_ = std::max(columns_drawn_, cursor_.x + 1);
    rows_drawn_ = std::max(rows_drawn_, cursor_.row + 1);
    if (look_.mapped) ++mapped_cells_;
    blinking_cells_ = blinking_cells_ || look_.blinks;
    bright_backgrounds_ = bright_backgrounds_ || look_.bright_background;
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
                escape_at_ = at;
                at = escape(bytes, at + 1);
                if (stopped_at_ != SIZE_MAX) return;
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

// What follows an ESC at `at`; returns where the bytes go on. A control sequence is read, a
// control string skipped whole; any other ESC is dropped alone, as ansilove does.
std::size_t AnsiInterpreter::escape(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at >= bytes.size()) return at;
    switch (bytes[at]) {
        case '[':
            return sequence(bytes, at + 1);
        case ']':
            return control_string(bytes, at, true);
        case 'P':
        case 'X':
        case '^':
        case '_':
            return control_string(bytes, at, false);
        default:
            return at;
    }
}

// A control string from its introducer at `at`: it ends at the next ESC (ST when a backslash
// follows, else the start of the next sequence), at BEL for OSC, or with the art at SUB. A
// string that never ends is no string: only its ESC is dropped.
std::size_t AnsiInterpreter::control_string(std::span<const std::uint8_t> bytes, std::size_t at,
                                            bool bell_ends) {
    StringEnds& ends = bell_ends ? osc_ends_ : string_ends_;
    if (at >= ends.none_from) return at;
    for (std::size_t end = at + 1; end < bytes.size(); ++end) {
        const std::uint8_t byte = bytes[end];
        if (byte == kEndOfFileByte) return end;
        if (byte == kBell && bell_ends) return end + 1;
        if (byte == kEscapeByte)
            return end + 1 < bytes.size() && bytes[end + 1] == '\\' ? end + 2 : end;
    }
    ends.none_from = at;
    return at;
}

// The control sequence after "ESC [" at `at`; returns where the bytes go on.
std::size_t AnsiInterpreter::sequence(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::size_t start = at;
    std::array<Parameter, kMaxParameters> parameters;
    parameters[0] = Parameter{};
    std::size_t count = 0;                  // the parameter being read
    Parameter* parameter = &parameters[0];  // it, or none past the last kept
    int* digits = &parameter->value;        // where its digits go: the value or a part
    bool private_sequence = false;
    bool damaged = false;
    bool any = false;
    for (; at < bytes.size(); ++at) {
        const std::uint8_t byte = bytes[at];
        if (byte >= '0' && byte <= '9') {
            any = true;
            if (digits != nullptr)
                *digits = std::min(*digits * 10 + (byte - '0'), kLargestParameter);
            continue;
        }
        // A damaged sequence without its end in reach is text, less its first byte, as
        // ansilove reads it.
        if (damaged && at - start >= kDamagedSequenceReach) return start + 1;
        if (byte == ';') {
            any = true;
            parameter = ++count < parameters.size() ? &parameters[count] : nullptr;
            if (parameter != nullptr) *parameter = Parameter{};
            digits = parameter != nullptr ? &parameter->value : nullptr;
        } else if (byte == ':') {
            any = true;
            if (parameter != nullptr && parameter->sub_count < kMaxSubParameters) {
                digits = &parameter->subs[static_cast<std::size_t>(parameter->sub_count++)];
            } else if (parameter != nullptr) {
                parameter->damaged = true;
                digits = nullptr;
            }
        } else if ((byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F)) {
            private_sequence = true;  // "<=>?" or intermediate bytes: not an ANSI.SYS sequence
        } else if (byte >= 0x40 && byte <= 0x7E) {
            if (damaged &&
                kAnsiloveFinalBytes.find(static_cast<char>(byte)) == std::string_view::npos) {
                if (parameter != nullptr) parameter->damaged = true;
                continue;
            }
            const std::size_t used = std::min(any ? count + 1 : 0, parameters.size());
            if (!private_sequence)
                control(byte, std::span<const Parameter>(parameters.data(), used));
            return at + 1;
        } else if (byte == kEscapeByte || byte == kEndOfFileByte) {
            return at;  // a new sequence, or the end of the art, cuts this one
        } else {
            // A byte that is no part of a sequence: ansilove reads past it, and the
            // parameter it sits in as 0.
            damaged = true;
            any = true;
            if (parameter != nullptr) parameter->damaged = true;
        }
    }
    return damaged ? start + 1 : at;
}

int number_or(std::span<const Parameter> parameters, std::size_t index, int fallback) {
    const int value = index < parameters.size() ? parameters[index].number() : 0;
    return value != 0 ? value : fallback;
}

void AnsiInterpreter::control(std::uint8_t final_byte, std::span<const Parameter> parameters) {
    const int count = number_or(parameters, 0, 1);
    const int mode = parameters.empty() ? 0 : parameters[0].number();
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
            cursor_.row = std::min(number_or(parameters, 0, 1), kFarthestRow) - 1;
            cursor_.x = std::min(number_or(parameters, 1, 1), width_) - 1;
            break;
        case 's':
            saved_ = cursor_;
            break;
        case 'u':
            cursor_ = saved_;
            break;
        case 'J':
            erase_display(mode);
            break;
        case 'K':
            if (mode == 0) erase(cursor_.x, width_, cursor_.row);
            if (mode == 1) erase(0, cursor_.x + 1, cursor_.row);
            if (mode == 2) erase(0, width_, cursor_.row);
            break;
        case 'm':
            select_graphics(parameters);
            break;
        case 't':
            pablodraw_colour(parameters);
            break;
        default:
            break;
    }
}

void AnsiInterpreter::take_pen() {
    attribute_ = pen_.attribute();
    look_ = {pen_.mapped(), pen_.blink, pen_.bright_background()};
}

bool AnsiInterpreter::afford(std::size_t cells) {
    if (cells > erase_budget_) {
        stopped_at_ = escape_at_;
        return false;
    }
    erase_budget_ -= cells;
    return true;
}

void AnsiInterpreter::erase(int x_first, int x_end, int row) {
    x_first = std::max(x_first, 0);
    x_end = std::min(x_end, width_);
    if (x_first >= x_end || !afford(static_cast<std::size_t>(x_end - x_first))) return;
    grid_.fill(x_first, x_end, row, kBlankCharacter, attribute_);
}

void AnsiInterpreter::erase_display(int mode) {
    if (mode == 0) {
        erase(cursor_.x, width_, cursor_.row);
        for (int row = cursor_.row + 1; row < grid_.rows(); ++row) erase(0, width_, row);
    } else if (mode == 1) {
        const int last_row = std::min(cursor_.row, grid_.rows());
        for (int row = 0; row < last_row; ++row) erase(0, width_, row);
        erase(0, cursor_.x + 1, cursor_.row);
    } else if (mode == 2) {
        clear_display();
    }
}

// As ansilove does: what was drawn is gone, and the lines used count again from the top. The
// rows dropped count against the budget, as drawing them again will cost as much.
void AnsiInterpreter::clear_display() {
    if (!afford(static_cast<std::size_t>(grid_.rows()) * static_cast<std::size_t>(width_))) return;
    grid_.resize(0);
    rows_drawn_ = 0;
    columns_drawn_ = 0;
    cursor_ = {};
}

void AnsiInterpreter::select_graphics(std::span<const Parameter> parameters) {
    if (parameters.empty()) pen_ = {};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int value = parameters[i].number();
        if (value == 0 && parameters[i].sub_count > 0 && !parameters[i].damaged &&
            (parameters[i].value == 38 || parameters[i].value == 48)) {
            // The ':' form of an extended colour carries its parts in the one parameter.
            extended_colour(parameters, i,
                            parameters[i].value == 38 ? pen_.foreground : pen_.background);
        } else if (value == 0) {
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
            pen_.foreground = {ansi_colour_number(value - 30)};
        } else if (value == 39) {
            pen_.foreground = {kDefaultForeground};
        } else if (value >= 40 && value <= 47) {
            pen_.background = {ansi_colour_number(value - 40)};
        } else if (value == 49) {
            pen_.background = {};
        } else if (value >= 90 && value <= 97) {
            pen_.foreground = {ansi_colour_number(value - 90) | kBrightColour};
        } else if (value >= 100 && value <= 107) {
            pen_.background = {ansi_colour_number(value - 100) | kBrightColour};
        } else if (value == 38 || value == 48) {
            i = extended_colour(parameters, i, value == 38 ? pen_.foreground : pen_.background);
        }
    }
    take_pen();
}

// The extended colour at parameter `at` (38 or 48): "5;n" or "2;r;g;b" after it, or the same
// as parts of the one parameter ("38:5:n", "38:2:r:g:b" or "38:2::r:g:b"). Takes the nearest
// of the 16; returns the last parameter it used.
std::size_t AnsiInterpreter::extended_colour(std::span<const Parameter> parameters, std::size_t at,
                                             PenColour& colour) {
    std::array<int, 4> values{};  // the kind, then the index or red, green and blue
    int count = 0;
    std::size_t last = at;
    const Parameter& introducer = parameters[at];
    if (introducer.sub_count > 0) {
        const int parts = introducer.sub_count;
        const int skip = introducer.subs[0] == 2 && parts == kMaxSubParameters ? 1 : 0;
        values[0] = introducer.subs[0];
        for (int part = 1 + skip; part < parts && count < 3; ++part)
            values[static_cast<std::size_t>(++count)] =
                introducer.subs[static_cast<std::size_t>(part)];
    } else {
        if (at + 1 >= parameters.size()) return at;
        values[0] = parameters[at + 1].number();
        const int wanted = values[0] == 5 ? 1 : values[0] == 2 ? 3 : 0;
        if (wanted == 0) return at;  // not an extended colour: the next is a code of its own
        last = at + 1;
        for (; count < wanted && last + 1 < parameters.size(); ++count)
            values[static_cast<std::size_t>(count) + 1] = parameters[++last].number();
        if (count < wanted) return parameters.size() - 1;
    }
    NearestColour nearest;
    if (values[0] == 5 && count >= 1) {
        if (values[1] > kLargestComponent) return last;
        nearest = nearest_of_256(values[1]);
    } else if (values[0] == 2 && count >= 3) {
        if (std::max({values[1], values[2], values[3]}) > kLargestComponent) return last;
        nearest = nearest_colour({static_cast<std::uint8_t>(values[1]),
                                  static_cast<std::uint8_t>(values[2]),
                                  static_cast<std::uint8_t>(values[3])});
    } else {
        return last;
    }
    colour = {nearest.colour, !nearest.exact};
    return last;
}

// PabloDraw's 24-bit colour: "ESC[0;r;g;bt" the background, "ESC[1;r;g;bt" the foreground,
// each as the nearest of the 16. A component past 255 is 0, as ansilove reads it.
void AnsiInterpreter::pablodraw_colour(std::span<const Parameter> parameters) {
    if (parameters.empty()) return;
    std::array<std::uint8_t, 3> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const int value = i + 1 < parameters.size() ? parameters[i + 1].number() : 0;
        rgb[i] = static_cast<std::uint8_t>(value > kLargestComponent ? 0 : value);
    }
    const NearestColour nearest = nearest_colour({rgb[0], rgb[1], rgb[2]});
    const PenColour colour{nearest.colour, !nearest.exact};
    const int target = parameters[0].number();
    if (target == 0) pen_.background = colour;
    if (target == 1) pen_.foreground = colour;
    take_pen();
}

std::vector<std::string> AnsiInterpreter::warnings() const {
    std::vector<std::string> warnings;
    if (mapped_cells_ > 0)
        warnings.push_back(std::to_string(mapped_cells_) +
                           (mapped_cells_ == 1 ? " cell" : " cells") +
                           " in colours beyond the 16 drawn in the nearest of them");
    if (blinking_cells_ && bright_backgrounds_)
        warnings.push_back("blinking cells show bright backgrounds, as the picture has both");
    if (stopped_at_ != SIZE_MAX)
        warnings.push_back("read up to byte " + std::to_string(stopped_at_) +
                           ": the erases after it pass the reader's work limit");
    return warnings;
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
    AnsiInterpreter interpreter(picture.grid, width, kEraseWorkPerLargestPicture * limits.cells);
    interpreter.run(split.content);
    // Rows only erased below the last one drawn are no part of the picture.
    picture.grid.resize(std::min(interpreter.rows_drawn(), picture.grid.rows()));
    picture.set_size(interpreter.columns_drawn(), interpreter.rows_drawn());
    for (std::string& warning : interpreter.warnings()) picture.warnings.push_back(warning);
    if (split.sauce) {
        picture.ice = split.sauce->ice();
        picture.letter_spacing = split.sauce->letter_spacing();
    }
    picture.ice = picture.ice || interpreter.bright_backgrounds();
    picture.sauce = split.sauce;
    return picture;
}

}  // namespace glyphora
