/*
 * Turns a cell grid into HTML: an optional page head, a style sheet and one pre element, all
 * appended to the same byte buffer. PreWriter walks the cells in reading order and remembers the
 * look of the open span; a new span starts only when a cell does not fit that look. The iCE flag
 * must be the same for styles and cells, since it decides whether the blink bit selects
 * backgrounds 8 to 15 or the blink class.
 */
#include "codecs/html_page.h"

#include <array>
#include <string>

#include "core/attribute.h"
#include "core/cp437.h"
#include "core/palette.h"

namespace glyphora {

namespace {

constexpr int kDefaultForeground = 7;

// How a cell shows: its foreground, background (8-15 bright) and whether it blinks.
struct Look {
    // These defaults are the colours the style sheet gives the pre element itself, so a cell with
    // this look needs no span.
    int foreground = kDefaultForeground;
    int background = 0;
    bool blinks = false;
    bool operator==(const Look&) const = default;
};

// What of a look a cell shows: a space no foreground (nor blink). A full block shows its
// background too: a browser's font may not fill the line.
struct Shown {
    Look look;
    bool foreground = true;

    // Tells whether the cell can be written under `other`, the look now open. Foreground and blink
    // count only where the cell shows them, so a space on blue continues a red-on-blue span and a
    // white-on-blue one alike.
    bool fits(const Look& other) const {
        return (!foreground ||
                (look.foreground == other.foreground && look.blinks == other.blinks)) &&
               look.background == other.background;
    }
};

Shown shown_of(std::uint8_t glyph, std::uint8_t attribute_byte, bool ice) {
    const Attribute attribute{attribute_byte};
    Shown shown;
    shown.look.foreground = attribute.foreground();
    // Attribute 0x9F has the blink bit and background 1: with iCE it becomes background 9 without
    // blink, otherwise background 1 with blink.
    shown.look.background = attribute.background() | (ice && attribute.blinks() ? 8 : 0);
    shown.look.blinks = !ice && attribute.blinks();
    if (is_blank_glyph(glyph)) shown.foreground = false;
    return shown;
}

std::string hex_colour(const Rgb& rgb) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {rgb.red, rgb.green, rgb.blue}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}

// Quotes are escaped too, because the same function fills the content attributes of meta tags,
// where a bare double quote would end the value.
void append_escaped(std::string& out, char32_t code_point) {
    switch (code_point) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'"':
            out += "&quot;";
            break;
        case U'\'':
            out += "&#39;";
            break;
        default:
            append_utf8(out, code_point);
    }
}

// A code page 437 text as escaped UTF-8.
std::string escaped(std::string_view cp437_text) {
    std::string out;
    for (const char c : cp437_text)
        append_escaped(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string style(bool ice, bool fragment) {
    std::string css;
    // Left out of a fragment, where it would restyle the page that the fragment is placed in.
    if (!fragment) css += "body{margin:0;background:#000}\n";
    css +=
        ".glyphora{margin:0;padding:0;background:#000;color:#aaaaaa;font-size:16px;"
        "line-height:16px;font-family:\"Px437 IBM VGA 8x16\",\"Perfect DOS VGA 437\","
        "\"DejaVu Sans Mono\",monospace}\n";
    for (int colour = 0; colour < 16; ++colour) {
        css += ".glyphora .f" + std::to_string(colour) +
               "{color:" + hex_colour(kPalette[static_cast<std::size_t>(colour)]) + "}\n";
    }
    // Without iCE, shown_of yields no background above 7, so the bright classes would have no
    // user.
    const int backgrounds = ice ? 16 : 8;
    for (int colour = 0; colour < backgrounds; ++colour) {
        css += ".glyphora .b" + std::to_string(colour) +
               "{background:" + hex_colour(kPalette[static_cast<std::size_t>(colour)]) + "}\n";
    }
    // With step-end each keyframe holds until the next, so the text switches off at half a second
    // instead of fading. Only the text colour changes; the background stays.
    css +=
        ".glyphora .k{animation:glyphora-blink 1s step-end infinite}\n"
        "@keyframes glyphora-blink{50%{color:transparent}}\n"
        "@media (prefers-reduced-motion:reduce){.glyphora .k{animation:none}}\n";
    return css;
}

void append_meta(std::string& out, std::string_view name, std::string_view cp437_text) {
    if (cp437_text.empty()) return;
    out += "<meta name=\"";
    out += name;
    out += "\" content=\"" + escaped(cp437_text) + "\">\n";
}

std::string head(const HtmlOptions& options) {
    std::string out = "<meta charset=\"utf-8\">\n<title>";
    if (options.credits && !options.credits->title.empty()) {
        out += escaped(options.credits->title);
    } else {
        // A file name: UTF-8 where it is, U+FFFD for a byte that is not, no controls.
        for (std::size_t at = 0; at < options.fallback_title.size();) {
            // The loop has no step of its own and relies on decode_utf8 to move `at` forward, even
            // over a byte it cannot decode.
            const auto code_point = decode_utf8(options.fallback_title, at);
            append_escaped(out, code_point && *code_point >= U' ' && *code_point != 0x7F
                                    ? *code_point
                                    : U'\uFFFD');
        }
    }
    out += "</title>\n";
    if (options.credits) {
        const Sauce& credits = *options.credits;
        append_meta(out, "author", credits.author);
        append_meta(out, "sauce:group", credits.group);
        append_meta(out, "sauce:date", credits.date);
        append_meta(out, "sauce:font", credits.font_name);
        std::string comments;
        for (const std::string& line : credits.comments)
            comments += (comments.empty() ? "" : "\n") + line;
        append_meta(out, "description", comments);
    }
    out += "<meta name=\"generator\" content=\"glyphora\">\n";
    return out;
}

class PreWriter {
  public:
    // Appends to `out`, the page's bytes: the picture is most of them.
    PreWriter(const CellGrid& grid, bool ice, FileBytes& out) : grid_(grid), ice_(ice), out_(out) {}

    // A span may stay open across a row break, because `look_` carries over from one row to the
    // next. The close after the last row ends whatever is still open.
    void write() {
        // A line end just after <pre> is not content; the first row may begin with one.
        append(out_, "<pre class=\"glyphora\">\n");
        for (int y = 0; y < grid_.rows; ++y) {
            if (y > 0) out_.push_back('\n');
            write_row(y);
        }
        close();
        append(out_, "</pre>\n");
    }

  private:
    Shown shown(int x, int y) const {
        return shown_of(grid_.glyph(x, y), grid_.attribute(x, y), ice_);
    }

    void write_row(int y) {
        // Blanks are trimmed only on background 0, since any other background is visible to the
        // row's edge. A row of nothing else becomes an empty line.
        int end = grid_.columns;
        while (end > 0 && is_blank_glyph(grid_.glyph(end - 1, y)) &&
               shown(end - 1, y).look.background == 0)
            --end;
        for (int x = 0; x < end; ++x) {
            const Shown cell = shown(x, y);
            // A fitting space keeps the open span even if its own foreground differs, which saves
            // tags without changing what is seen.
            if (!cell.fits(look_)) open(completed(cell, x, y));
            const std::uint8_t glyph = grid_.glyph(x, y);
            std::string text;
            // Glyph 0 is written as a space without a table lookup, so it cannot put a NUL into
            // the page.
            append_escaped(text, glyph == 0 ? U' ' : cp437_to_unicode(glyph));
            append(out_, text);
        }
    }

    // The whole look for a space: the foreground of the first cell after it that shows one,
    // where the cells between have its background, else the default's.
    Look completed(const Shown& cell, int x, int y) const {
        // Looking ahead saves a span. For two spaces and then a yellow letter, all on blue, the
        // span opens in yellow at the first space and the letter fits it. The search stops at
        // another background, where a new span is needed anyway.
        Look look = cell.look;
        if (cell.foreground) return look;
        look.foreground = kDefaultForeground;
        look.blinks = false;
        for (int next = x + 1; next < grid_.columns; ++next) {
            const Shown later = shown(next, y);
            if (later.look.background != look.background) break;
            if (later.foreground) {
                look.foreground = later.look.foreground;
                look.blinks = later.look.blinks;
                break;
            }
        }
        return look;
    }

    // The default look stands for no open span, so an end tag is written only for another look.
    // Resetting `look_` keeps the next comparison from using a span that has ended.
    void close() {
        if (look_ != Look{}) append(out_, "</span>");
        look_ = Look{};
    }

    // Closes the current span first, so spans are never nested. The early return for the default
    // look mirrors the test in close() and keeps start and end tags paired.
    void open(const Look& look) {
        close();
        if (look == Look{}) return;
        std::string classes;
        const auto add = [&](const std::string& name) {
            classes += (classes.empty() ? "" : " ") + name;
        };
        // Only what differs from the default gets a class. The look is not the default here, so at
        // least one is added.
        if (look.foreground != kDefaultForeground) add("f" + std::to_string(look.foreground));
        if (look.background != 0) add("b" + std::to_string(look.background));
        if (look.blinks) add("k");
        append(out_, "<span class=\"" + classes + "\">");
        look_ = look;
    }

    // The grid and the output buffer are held by reference and must outlive the writer.
    const CellGrid& grid_;
    bool ice_;
    Look look_;
    FileBytes& out_;
};

}  // namespace

FileBytes html_page(const CellGrid& grid, const HtmlOptions& options) {
    FileBytes page;
    if (!options.fragment) append(page, "<!DOCTYPE html>\n<html>\n<head>\n" + head(options));
    append(page, "<style>\n" + style(options.ice, options.fragment) + "</style>\n");
    if (!options.fragment) append(page, "</head>\n<body>\n");
    PreWriter(grid, options.ice, page).write();
    if (!options.fragment) append(page, "</body>\n</html>\n");
    return page;
}

}  // namespace glyphora
