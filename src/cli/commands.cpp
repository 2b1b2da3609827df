/*
 * Carries out what a parsed command line asks and turns failures into exit statuses and one-line
 * messages on the error stream. A conversion reads its input into a DecodedPicture, picks a range
 * of lines, encodes them into bytes held in memory, and writes them once encoding has succeeded.
 * Showing a picture takes the same encoding path with the terminal format. Encoders split early:
 * page formats go through the editor's fixed page, the rest work on the whole picture. Helpers
 * throw, and the outer functions decide whether that means bad usage (2) or a failed file (1).
 */
#include "cli/commands.h"

#include <sys/stat.h>

#include <algorithm>

#include "cli/batch_convert.h"
#include "cli/command_line.h"
#include "cli/host_files.h"
#include "cli/info_json.h"
#include "cli/picture_file.h"
#include "cli/standard_streams.h"
#include "codecs/ansi_export.h"
#include "codecs/binary_text.h"
#include "codecs/editor_page.h"
#include "codecs/html_page.h"
#include "codecs/output_sauce.h"
#include "codecs/picture_encoders.h"
#include "codecs/png_image.h"
#include "codecs/scene_ansi.h"
#include "codecs/terminal_art.h"
#include "codecs/utf8_text.h"
#include "core/attribute.h"
#include "core/cp437.h"
#include "core/quoted_name.h"

namespace glyphora {

namespace {

constexpr std::string_view kProgram = "glyphora: ";
// Adjacent string literals are joined when compiled, so GLYPHORA_VERSION has to expand to a string
// literal.
constexpr std::string_view kVersion = "glyphora " GLYPHORA_VERSION;

// Usage messages repeat the arguments (names, options, values) and are quoted whole.
int bad_usage(std::ostream& err, std::string_view message) {
    err << kProgram << quoted_name(message) << "\nTry 'glyphora --help' for more information.\n";
    return kExitBadUsage;
}

// Returns the status as well as printing, so that a caller can return it at once or, in a loop
// over files, keep it and go on.
int failed_file(std::ostream& err, const FileError& error) {
    err << kProgram << quoted_name(error.file) << ": " << quoted_name(error.what()) << '\n';
    return kExitFailedFile;
}

// Warnings leave the exit status alone: the picture was read, and the command carries on with it.
void report_warnings(std::ostream& err, std::string_view file, const DecodedPicture& picture) {
    for (const std::string& warning : picture.warnings)
        err << kProgram << quoted_name(file) << ": " << warning << '\n';
}

// A range of lines the picture cannot give: bad usage.
struct BadRange : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines to write or show: the options', else 1 to the last line the input covered. The
// editor's page holds 150 lines; a whole picture has at least as many as the page.
SaveRange range_of(const CommandLine& line, const DecodedPicture& picture, bool page_only) {
    // For page output the used lines are capped at the page, so a picture with 400 used lines
    // gives 150 here and the rest is left out unless a range asks for it, which then fails below.
    const int lines =
        page_only ? std::min(picture.lines_used(), kPictureLines) : picture.lines_used();
    const int first = line.first.value_or(1);
    // The max keeps the range from ending before it starts. An empty picture gives 1 to 1, and
    // --first 120 on a picture with 90 used lines gives 120 to 120.
    const int last = line.last.value_or(std::max(first, lines));
    // Lines beyond the used ones may still be asked for, up to the page's height: with 90 used
    // lines, --last 140 passes and --last 151 does not.
    const int end = std::max(lines, kPictureLines);
    // Without --last, the last line can pass the end only because --first pushed it there, since
    // the used lines never exceed `end`. That is why the message may blame --first while printing
    // `last`.
    if (last > end) {
        throw BadRange((line.last ? "--last " : "--first ") + std::to_string(last) +
                       (page_only ? " is past the 150 lines of the editor's picture"
                                  : " is past the picture's " + std::to_string(end) + " lines"));
    }
    return {first, last};
}

// The option wins whenever it was given, also when it says no; the picture's own setting counts
// only when the option is absent.
bool ice_of(const CommandLine& line, const DecodedPicture& picture) {
    return line.ice.value_or(picture.ice);
}

// The file name without its directories and last extension: "art/logo.v2.ans" gives "logo.v2". A
// name whose only dot comes first, such as ".ans", is kept whole, as cutting there would leave
// nothing.
std::string stem_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Stops at the first blinking cell, so the whole grid is scanned only when there is none.
bool has_blink_cells(const CellGrid& grid) {
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x)
            if (Attribute{grid.attribute(x, y)}.blinks()) return true;
    return false;
}

// An option that was not given stays nullopt rather than becoming an empty string, so the record's
// maker can tell "not given" from "given as empty".
std::optional<std::string> cp437_option(const std::optional<std::string>& utf8) {
    if (!utf8) return std::nullopt;
    return cp437(*utf8);
}

// The SAUCE record to write after the picture `grid` in `target`, or none (--no-sauce, or
// nothing that needs one); `content`, where given, is what it follows.
std::optional<Sauce> record_for(const CommandLine& line, const DecodedPicture& picture,
                                const CellGrid& grid, SauceTarget target,
                                const CommandEnvironment& environment,
                                std::span<const std::uint8_t> content = {}) {
    // --no-sauce comes before everything else, so it also overrules --sauce, the title, author and
    // group options, and the input's own record.
    if (line.no_sauce) return std::nullopt;
    SauceRequest request;
    // Points into `picture` without copying; the request is used up within this call, while the
    // picture is still alive.
    request.input = picture.sauce ? &*picture.sauce : nullptr;
    request.title = cp437_option(line.title);
    request.author = cp437_option(line.author);
    request.group = cp437_option(line.group);
    request.asked = line.sauce;
    request.ice = ice_of(line, picture);
    request.letter_spacing = line.letter_spacing.value_or(picture.letter_spacing);
    request.columns = grid.columns;
    request.rows = grid.rows;
    // The cells are scanned only if iCE colours are on; without them the answer is false at once.
    request.blink_cells = request.ice && has_blink_cells(grid);
    // Only with_record passes content. Callers that need the decision before any bytes exist leave
    // it empty, and the record is then judged by the picture and the options.
    request.ends_like_a_record = split_sauce(content).sauce.has_value();
    request.today = environment.today;
    return output_sauce(request, target);
}

// A SAUCE record gives binary text's width in pairs of columns, in one byte.
constexpr int kWidestBinaryText = 510;
constexpr std::string_view kTooWideForBinaryText =
    "binary text can say a width of at most 510 columns: readers will read this picture at "
    "that width (xb keeps it)";

constexpr std::string_view kCutWithoutRecord =
    "the picture's last cells read as a SAUCE record, and readers will cut them: written "
    "without one as --no-sauce asks";

// The content and its record: the one given, else one where the content's end would be
// taken for a record.
FileBytes with_record(FileBytes content, std::optional<Sauce> record, const CommandLine& line,
                      const DecodedPicture& picture, const CellGrid& grid, SauceTarget target,
                      const CommandEnvironment& environment, std::vector<std::string>& warnings) {
    // No record so far can mean that the caller left the decision to this function, or that an
    // earlier one was made without the bytes. Asking again with the content lets its ending count
    // too.
    if (!record) record = record_for(line, picture, grid, target, environment, content);
    if (record) {
        // The record goes after the finished content, so the encoders before this need not know
        // about it.
        append_sauce(content, *record);
    } else if (split_sauce(content).sauce) {
        warnings.emplace_back(kCutWithoutRecord);
    }
    return content;
}

std::string replaced_glyphs_warning(const SceneAnsi& written) {
    return std::to_string(written.replaced_cells) +
           (written.replaced_cells == 1 ? " cell holds a glyph" : " cells hold glyphs") +
           " that ANSI cannot carry (9, 10, 13, 26, 27), the first at column " +
           std::to_string(written.first_replaced_x + 1) + " of line " +
           std::to_string(written.first_replaced_y + 1) +
           "; written as the nearest glyphs it can (o, 254, 14, 16, 17)";
}

FileBytes ansi_output(const DecodedPicture& picture, const CommandLine& line, const CellGrid& grid,
                      const CommandEnvironment& environment, std::vector<std::string>& warnings) {
    // Decided before encoding, because whether there is a record settles the width the ANSI text
    // is laid out for.
    const auto record = record_for(line, picture, grid, SauceTarget::kAnsi, environment);
    // Readers wrap at the width a record gives, else at 80 (which is then the picture's, unless
    // --no-sauce left out the record the width needs).
    if (!record && grid.columns != kColumns) {
        warnings.push_back(
            "without a SAUCE record readers wrap at 80 columns, not at this "
            "picture's " +
            std::to_string(grid.columns));
    }
    // A 132-column picture is laid out for 132 columns if its record will say so, and for 80 if
    // there is no record to tell readers otherwise.
    SceneAnsi written = scene_ansi(grid, record ? grid.columns : kColumns);
    if (written.replaced_cells > 0) warnings.push_back(replaced_glyphs_warning(written));
    // Passes on the record chosen above. If there was none, with_record looks once more, now at
    // the bytes written.
    return with_record(std::move(written.bytes), record, line, picture, grid, SauceTarget::kAnsi,
                       environment, warnings);
}

FileBytes html_output(const DecodedPicture& picture, const CommandLine& line, const CellGrid& grid,
                      const std::string& output, const CommandEnvironment& environment) {
    // Nothing is appended to a page of HTML; the record only supplies its credits, so --no-sauce
    // leaves them out. `record` and `title` are locals that must outlive the html_page call, which
    // gets a pointer to the record.
    const auto record = record_for(line, picture, grid, SauceTarget::kAnsi, environment);
    const std::string title = stem_of(output);
    return html_page(grid, {.ice = ice_of(line, picture),
                            .fragment = line.fragment,
                            .credits = record ? &*record : nullptr,
                            .fallback_title = title});
}

// The formats of the editor's save dialog (and ANSI --as-saved), written from the editor's page
// with its bytes; ASCII with the record the picture needs.
FileBytes encode_page(PictureFormat format, const DecodedPicture& picture, const CommandLine& line,
                      const std::string& output, const CommandEnvironment& environment,
                      std::vector<std::string>& warnings) {
    // The page limit applies here: the range is checked against the editor's 150 lines even if the
    // picture is longer.
    const SaveRange range = range_of(line, picture, true);
    const DisplayMemory memory = editor_page_memory(picture.cells());
    // The name is --name if given, else the stem of the output's name, so converting to
    // "art/logo.pas" uses "logo".
    const std::string typed_name = line.name.value_or(stem_of(output));
    const EncodeRequest request{memory, range, typed_name, kColourSegment};
    FileBytes bytes = info_of(format).page_encoder(request);
    // Of the page formats only these two can take a record; the others are returned just as their
    // encoder wrote them.
    if (format != PictureFormat::kAnsi && format != PictureFormat::kAscii) return bytes;
    // The record is made from the lines stored from the page, not from the picture, so its width
    // and height match what was written.
    return with_record(std::move(bytes), std::nullopt, line, picture, store_lines(memory, range),
                       format == PictureFormat::kAnsi ? SauceTarget::kAnsi : SauceTarget::kAscii,
                       environment, warnings);
}

// A binary text picture of odd width gets a blank column: its SAUCE record counts widths in
// pairs of columns.
PictureGrid even_width(const CellGrid& cells) {
    // Meant for odd widths: 81 columns become 82. The casts come before the multiplication, so the
    // cell count is computed in size_t and not in int.
    PictureGrid grid(cells.columns + 1,
                     {cells.columns + 1, static_cast<std::size_t>(cells.columns + 1) *
                                             static_cast<std::size_t>(cells.rows)});
    // The rows have to exist before the loop below can copy into them.
    grid.resize(cells.rows);
    for (int row = 0; row < cells.rows; ++row) {
        // A cell takes two bytes. With 81 columns, row 2 starts at byte 324 and is 162 bytes long,
        // while its copy has room for 164; the last two bytes stay as the new grid made them,
        // which is the blank column.
        const auto from = cells.bytes.subspan(
            static_cast<std::size_t>(row) * static_cast<std::size_t>(cells.columns) * 2,
            static_cast<std::size_t>(cells.columns) * 2);
        std::copy(from.begin(), from.end(), grid.row_bytes(row).begin());
    }
    return grid;
}

// Whether the output is one of the editor's page: a format that holds only that, or ANSI as
// the save dialog writes it.
bool writes_page(PictureFormat format, const CommandLine& line) {
    // convert_file asks this too, to decide on the warning about a cut picture. Keeping the test
    // in one place keeps that warning in step with the path encode takes.
    return holds_page_only(format) || (format == PictureFormat::kAnsi && line.as_saved);
}

FileBytes encode(PictureFormat format, const DecodedPicture& picture, const CommandLine& line,
                 const std::string& output, const CommandEnvironment& environment,
                 std::vector<std::string>& warnings) {
    // Page output leaves here, so ANSI in the switch below means ANSI of the whole picture,
    // without --as-saved.
    if (writes_page(format, line))
        return encode_page(format, picture, line, output, environment, warnings);
    const SaveRange range = range_of(line, picture, false);
    PictureGrid lines = lines_of(picture.cells(), range.first, range.last);
    switch (format) {
        case PictureFormat::kAnsi:
            return ansi_output(picture, line, lines.view(), environment, warnings);
        case PictureFormat::kBinaryText:
            // Widening comes before the width check and the record, since both must see the final
            // width: 509 columns become 510 and pass, 511 become 512 and bring the warning.
            if (lines.columns() % 2 != 0) lines = even_width(lines.view());
            if (lines.columns() > kWidestBinaryText) warnings.emplace_back(kTooWideForBinaryText);
            return with_record(binary_text_bytes(lines.view()), std::nullopt, line, picture,
                               lines.view(), SauceTarget::kBinaryText, environment, warnings);
        case PictureFormat::kHtml:
            return html_output(picture, line, lines.view(), output, environment);
        case PictureFormat::kText:
            return utf8_text_bytes(lines.view());
        case PictureFormat::kPng: {
            // The option comes first, then the picture's own spacing. A picture's 0 means that it
            // names none, and 8 is used.
            const int spacing = line.letter_spacing.value_or(
                picture.letter_spacing != 0 ? picture.letter_spacing : 8);
            return png_image_bytes(lines.view(),
                                   {spacing, ice_of(line, picture), line.size.value_or(0)});
        }
        // The terminal format arrives here, and so would a new format that is not page-only and
        // has no case of its own, without any complaint from the switch.
        default:
            return terminal_art_bytes(
                lines.view(), colour_mode_from(environment.colorterm),
                ice_of(line, picture) ? BlinkMeaning::kBrightBackground : BlinkMeaning::kBlink);
    }
}

// An option given for an output it does not shape: "--sauce is for ans, bin and asc output".
std::optional<std::string> misplaced_option(const CommandLine& line, PictureFormat format) {
    using enum PictureFormat;
    // One row per option: whether it was given, its spelling for the message, and the formats it
    // works with. A new format-bound option needs a row here.
    const struct {
        bool given;
        std::string_view option;
        std::vector<PictureFormat> formats;
    } rules[] = {
        {line.sauce, "--sauce", {kAnsi, kBinaryText, kAscii}},
        {line.as_saved, "--as-saved", {kAnsi}},
        {line.fragment, "--fragment", {kHtml}},
        {line.size.has_value(), "--size", {kPng}},
    };
    for (const auto& rule : rules) {
        // Passes over options not given and those that suit the format, so the first misplaced one
        // in table order is the one reported.
        if (!rule.given || std::ranges::find(rule.formats, format) != rule.formats.end()) continue;
        std::string message = std::string(rule.option) + " is for ";
        for (std::size_t at = 0; at < rule.formats.size(); ++at) {
            // Puts " and " before the last name and ", " before those in between; with three
            // formats the separators are ", " and then " and ".
            if (at > 0) message += at + 1 == rule.formats.size() ? " and " : ", ";
            message += info_of(rule.formats[at]).name;
        }
        return message + " output";
    }
    return std::nullopt;
}

// Whether the file may hold a picture the program reads: its name says so, or it is written
// in such a format. Those are replaced only with --force.
bool may_hold_a_picture(const std::string& output, PictureFormat format) {
    // Either sign is enough: HTML written to a name with a readable picture format's extension
    // counts, because of the name, and so does a readable format written to a name that says
    // nothing.
    const auto named = format_of_file(output);
    return info_of(format).reader != nullptr || (named && info_of(*named).reader != nullptr);
}

// A directory of that name is not taken: writing fails on it with its own message.
bool name_taken(const std::string& path) {
    // lstat looks at a symbolic link itself, so a link counts as taken even if its target is gone.
    // If lstat fails for whatever reason the name counts as free, and the write will meet the real
    // error.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void write_output(const std::string& output, const FileBytes& bytes, Replacing replacing,
                  std::ostream& out) {
    if (!is_standard_stream(output)) return write_output_file(output, bytes, replacing);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors that buffering would hide, so the check below sees a full
    // disk or a closed pipe.
    out.flush();
    if (!out) throw FileError("standard output", "Write error");
}

// One input into one output in the format; fails with FileError.
void convert_file(const CommandLine& line, const std::string& input, const std::string& output,
                  PictureFormat format, std::ostream& out, std::ostream& err,
                  const CommandEnvironment& environment) {
    const bool to_stream = is_standard_stream(output);
    // Writing over the input would lose what the picture cannot hold (lines, columns, SAUCE).
    if (!to_stream && !is_standard_stream(input) && is_same_file(input, output))
        throw FileError(output, "Is the input file; convert never writes over its input");
    const Replacing replacing = to_stream || line.force || !may_hold_a_picture(output, format)
                                    ? Replacing::kAllowed
                                    : Replacing::kRefused;
    // Checked before the input is read, to spare the work when the answer is already no.
    // `replacing` still goes along to write_output, since the name can become taken in the
    // meantime.
    if (replacing == Replacing::kRefused && name_taken(output)) {
        throw FileError(output, line.out_dir ? "Exists; --force replaces it"
                                             : "Exists; --force replaces it, and --out-dir DIR "
                                               "converts many files");
    }
    const DecodedPicture picture = read_picture_input(input, line.from).picture;
    const std::string input_shown = input_name(input);
    report_warnings(err, input_shown, picture);
    if (writes_page(format, line)) {
        if (const auto warning = page_cut_warning(picture))
            err << kProgram << quoted_name(input_shown) << ": " << *warning << '\n';
    }
    const std::string output_shown = to_stream ? "standard output" : output;
    FileBytes bytes;
    std::vector<std::string> warnings;
    try {
        // For standard output the input's name is passed instead, because titles and stems are
        // taken from it and "-" would say nothing.
        bytes = encode(format, picture, line, to_stream ? input : output, environment, warnings);
    } catch (const std::runtime_error& error) {
        // Encoding errors are tied to the output's name here. BadRange is a runtime_error too, so
        // a range the picture cannot give is also reported against the output. Nothing has been
        // written yet at this point.
        throw FileError(output_shown, error.what());
    }
    write_output(output, bytes, replacing, out);
    // These come after the write, so they are about an output that exists; if writing fails, only
    // that error is shown.
    for (const std::string& warning : warnings)
        err << kProgram << quoted_name(output_shown) << ": " << warning << '\n';
}

int convert(const CommandLine& line, std::ostream& out, std::ostream& err,
            const CommandEnvironment& environment) {
    // Without --out-dir, files[0] is the input and files[1] the output. They are indexed
    // unchecked, so the parser must have made sure that there are two.
    const std::string& output = line.out_dir ? *line.out_dir : line.files[1];
    // --to wins over the extension. The format and its options are settled before any input is
    // read, so bad usage leaves the files alone.
    const auto format = line.to ? line.to : format_of_file(output);
    if (!format) {
        if (is_standard_stream(output)) return bad_usage(err, "standard output (-) needs --to");
        return bad_usage(
            err, output + (is_include_file(output) ? ": an .INC file needs --to pas or --to asm"
                                                   : ": unknown format; name one with --to"));
    }
    if (!info_of(*format).writable)
        return bad_usage(err,
                         "the " + std::string(info_of(*format).name) + " format cannot be written");
    if (const auto misplaced = misplaced_option(line, *format)) return bad_usage(err, *misplaced);
    if (!line.out_dir) {
        convert_file(line, line.files[0], output, *format, out, err, environment);
        return kExitSuccess;
    }
    // Turns the exceptions of one file into a message and false, so that a bad input does not stop
    // the others. Messages go to the stream it is handed, not straight to `err`.
    const auto convert_one = [&](const std::string& input, const std::string& into,
                                 std::ostream& messages) {
        try {
            convert_file(line, input, into, *format, out, messages, environment);
            return true;
        } catch (const FileError& error) {
            failed_file(messages, error);
        } catch (const std::exception& error) {  // an unknown format, a range, memory
            messages << kProgram << quoted_name(error.what()) << '\n';
        }
        return false;
    };
    // The extensions are one string parted by spaces, and the first names the new files. With a
    // single extension, find gives npos and substr takes the whole string.
    const std::string_view extensions = info_of(*format).extensions;
    return convert_many({line.files, *line.out_dir, extensions.substr(0, extensions.find(' ')),
                         environment.error_is_terminal},
                        err, convert_one);
}

int show(const CommandLine& line, std::ostream& out, std::ostream& err,
         const CommandEnvironment& environment) {
    // Only a notice: the pictures are shown all the same.
    if (const auto setting = non_utf8_locale(environment.locale))
        err << show_without_utf8_line(*setting) << '\n';
    // Keeps the failure of any file while the loop goes on to the next. A BadRange or
    // UnknownFormat is not caught in the loop, so it ends the command as bad usage.
    int status = kExitSuccess;
    for (const std::string& file : line.files) {
        try {
            const DecodedPicture picture = read_picture_input(file, line.from).picture;
            report_warnings(err, input_name(file), picture);
            // An empty picture prints nothing, where range_of would have made it one blank line.
            // With --first or --last the lines asked for are shown even so.
            if (picture.lines_used() == 0 && !line.first && !line.last) continue;
            // encode needs a place for warnings, but its terminal branch adds none, so nothing is
            // lost by dropping this.
            std::vector<std::string> no_warnings;
            const FileBytes bytes =
                encode(PictureFormat::kTerminal, picture, line, file, environment, no_warnings);
            // A terminal width of 0 means no terminal, and then the wrap sequences stay out of the
            // output.
            const bool too_wide = environment.terminal_columns > 0 &&
                                  picture.cells().columns > environment.terminal_columns;
            // encode can throw, so it has already run by now; otherwise a failure could leave the
            // terminal with line wrap switched off.
            if (too_wide) out << kLineWrapOff;
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (too_wide) out << kLineWrapOn;
        } catch (const FileError& error) {
            status = failed_file(err, error);
        }
    }
    out.flush();
    // A failed write to standard output is reported last and replaces the status gathered from the
    // files.
    if (!out) return failed_file(err, FileError("standard output", "Write error"));
    return status;
}

// Text fields are stored in CP437 and printed as UTF-8. Empty fields are left out, as are a width
// or letter spacing of 0.
void print_sauce(std::ostream& out, const Sauce& sauce) {
    const auto field = [&](std::string_view label, const std::string& value) {
        if (!value.empty()) out << "  " << label << ": " << utf8_of_cp437(value) << '\n';
    };
    field("title", sauce.title);
    field("author", sauce.author);
    field("group", sauce.group);
    field("date", sauce.date);
    out << "  SAUCE data type " << sauce.data_type << ", file type " << sauce.file_type;
    if (sauce.columns() > 0) out << ", width " << sauce.columns();
    // info2 is read as a count of lines for the character data type only, so for other types it is
    // not shown.
    if (sauce.data_type == sauce_type::kCharacter && sauce.info2 > 0)
        out << ", " << sauce.info2 << " lines";
    out << '\n';
    out << "  iCE colours: " << (sauce.ice() ? "yes" : "no");
    if (sauce.letter_spacing() != 0) out << ", letter spacing " << sauce.letter_spacing() << " px";
    if (!sauce.font_name.empty()) out << ", font " << utf8_of_cp437(sauce.font_name);
    out << '\n';
    for (const std::string& comment : sauce.comments)
        out << "  comment: " << utf8_of_cp437(comment) << '\n';
}

int info(const CommandLine& line, std::ostream& out, std::ostream& err) {
    int status = kExitSuccess;
    for (const std::string& file : line.files) {
        try {
            // The format comes back with the picture because the input may have been recognised
            // without --from, and the report names it.
            const auto [format, picture] = read_picture_input(file, line.from);
            if (line.json) {
                out << info_json(input_name(file), info_of(format), picture);
                continue;
            }
            out << quoted_name(input_name(file)) << ": " << info_of(format).description << ", "
                << picture.columns << " x " << picture.rows << ", " << picture.lines_used()
                << " lines used\n";
            if (!picture.line_ends.empty()) out << "  line ends: " << picture.line_ends << '\n';
            if (picture.sauce) print_sauce(out, *picture.sauce);
            // Here warnings are part of the report, so they go to `out` under the file's entry and
            // not to `err` as in convert and show.
            for (const std::string& warning : picture.warnings) out << "  " << warning << '\n';
        } catch (const FileError& error) {
            status = failed_file(err, error);
        }
    }
    return status;
}

}  // namespace

bool wants_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return false;
    const auto parsed = parse_command_line(arguments);
    const auto* line = std::get_if<CommandLine>(&parsed);
    // Arguments that fail to parse count as the command line's, so that run_command_line can
    // report the error instead of the editor starting.
    return line == nullptr || line->command != Command::kOpen;
}

int run_command_line(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err, const CommandEnvironment& environment) {
    const auto parsed = parse_command_line(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return bad_usage(err, error->message);
    // Refers into `parsed`, which therefore has to live as long as the command runs.
    const CommandLine& line = std::get<CommandLine>(parsed);
    try {
        // There is no default, so a compiler that checks switches can point out a new Command
        // without a case. The two editor commands break out to the message below.
        switch (line.command) {
            case Command::kHelp:
                out << usage_text();
                return kExitSuccess;
            case Command::kVersion:
                out << kVersion << " (build " << environment.build_version << ")\n";
                return kExitSuccess;
            case Command::kCompletions:
                out << completion_words();
                return kExitSuccess;
            case Command::kConvert:
                return convert(line, out, err, environment);
            case Command::kShow:
                return show(line, out, err, environment);
            case Command::kInfo:
                return info(line, out, err);
            case Command::kEditor:
            case Command::kOpen:
                break;
        }
        return bad_usage(err, "the editor is not started from here");
    } catch (const UnknownFormat& error) {
        // Formats that cannot be told and impossible ranges are the user's arguments at fault and
        // give status 2; a FileError gives 1. Conversions into a directory catch their errors per
        // file and do not get here with them.
        return bad_usage(err, error.what());
    } catch (const BadRange& error) {
        return bad_usage(err, error.what());
    } catch (const FileError& error) {
        return failed_file(err, error);
    }
}

std::variant<PictureBytes, int> picture_for_editor(std::span<const std::string_view> arguments,
                                                   std::ostream& err) {
    const auto parsed = parse_command_line(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return bad_usage(err, error->message);
    const CommandLine& line = std::get<CommandLine>(parsed);
    // The caller is expected to have asked wants_command_line first; this check also guards
    // files[0] below.
    if (line.command != Command::kOpen || line.files.size() != 1)
        return bad_usage(err, "glyphora FILE opens one file");
    const std::string& file = line.files[0];
    try {
        const DecodedPicture picture = read_picture_file(file, line.from);
        report_warnings(err, file, picture);
        // The editor holds one page, so the user is told what will be cut before editor_page drops
        // it.
        if (const auto warning = page_cut_warning(picture))
            err << kProgram << quoted_name(file) << ": " << *warning << '\n';
        return editor_page(picture.cells());
    } catch (const UnknownFormat& error) {
        return bad_usage(err, error.what());
    } catch (const FileError& error) {
        return failed_file(err, error);
    }
}

}  // namespace glyphora
