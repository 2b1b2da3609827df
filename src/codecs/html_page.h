#pragma once

#include <string_view>

#include "codecs/cell_grid.h"
#include "codecs/sauce.h"
#include "core/file_bytes.h"

namespace glyphora {

struct HtmlOptions {
    bool ice = false;                   // the blink bit means a bright background
    bool fragment = false;              // only the <style> and the <pre>
    const Sauce* credits = nullptr;     // title, author, group, date, font and comments
    std::string_view fallback_title{};  // the page's title where the credits give none
};

// The picture as one UTF-8 HTML page: a black page without margins holding one <pre> of the
// picture's rows (each without its trailing blanks on black), the 16 colours as CSS classes
// with the CGA values (f0-f15 foregrounds, b0-b7 backgrounds, b8-b15 the bright ones of
// iCE), blink as a CSS animation (class k, still where the reader prefers reduced motion),
// runs of one look in one span, and the credits in the title and meta tags, escaped.
FileBytes html_page(const CellGrid& grid, const HtmlOptions& options);

}  // namespace glyphora
