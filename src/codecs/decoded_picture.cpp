#include "codecs/decoded_picture.h"

#include <algorithm>

namespace glyphora {

void DecodedPicture::set_size(int input_columns, int input_rows) {
    columns = input_columns;
    rows = input_rows;
    lines_used = std::min(rows, kPictureLines);
    if (columns <= kColumns && rows <= kPictureLines) return;
    warnings.push_back("cut to " + std::to_string(kColumns) + " x " +
                       std::to_string(kPictureLines) + " (the input is " + std::to_string(columns) +
                       " x " + std::to_string(rows) + ")");
}

}  // namespace glyphora
