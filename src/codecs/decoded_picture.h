#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/picture_grid.h"
#include "codecs/sauce.h"
#include "core/display_memory.h"

namespace glyphora {

// A file read into a picture of its own size.
struct DecodedPicture {
    PictureGrid grid;  // the whole picture; its rows are the lines the input covered
    int columns = 0;   // the input's own size in cells: as drawn, or as its header says
    int rows = 0;
    std::optional<Sauce> sauce;
    bool ice = false;                   // bright backgrounds, stored as the blink bit
    int letter_spacing = 0;             // 8 or 9 where the input says, else 0
    std::vector<std::string> warnings;  // what was cut or lost, one line each
    std::string line_ends;              // text: the line ends found (LineEnds::description)

    CellGrid cells() const { return grid.view(); }
    int lines_used() const { return grid.rows(); }

    // Takes the input's own size and warns once when the grid could not hold all of it.
    void set_size(int input_columns, int input_rows);
};

// A file that is not of its format; what() says why.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace glyphora
