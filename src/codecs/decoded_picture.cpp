/*
 * Stores the input's own size and adds a warning when the grid reports a cut or that size exceeds
 * its columns or row limit.
 */
#include "codecs/decoded_picture.h"

namespace glyphora {

void DecodedPicture::set_size(int input_columns, int input_rows) {
    columns = input_columns;
    rows = input_rows;
    if (!grid.cut() && columns <= grid.columns() && rows <= grid.row_limit()) return;
    warnings.push_back("cut to " + std::to_string(grid.columns()) + " x " +
                       std::to_string(grid.rows()) + ", the largest picture (the input is " +
                       std::to_string(columns) + " x " + std::to_string(rows) + ")");
}

}  // namespace glyphora
