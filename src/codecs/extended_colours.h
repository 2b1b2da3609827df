#pragma once

#include <cstdint>

#include "core/palette.h"

namespace glyphora {

// A colour beyond the 16 as the nearest of them (display colour number 0-15), and whether it
// was that colour exactly.
struct NearestColour {
    int colour = 0;
    bool exact = true;
};

// The nearest of the 16 palette colours to `rgb` (the first of equals).
NearestColour nearest_colour(Rgb rgb);

// Colour `index` of xterm's 256: 0-15 are the 16 (ANSI order, exact), then the 6 x 6 x 6 cube
// and the 24 greys.
NearestColour nearest_of_256(int index);

}  // namespace glyphora
