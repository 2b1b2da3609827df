// Builds the title-screen image from its art (UTF-8, 25 lines of 80 glyphs) and its colour
// map (a legend, then 25 lines of 80 legend characters): a binary screen image of the 4000
// bytes of one colour screen.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "core/screen_image_codec.h"

namespace {

// Reads and checks two text inputs, interleaves them into character and attribute bytes, then
// encodes and writes the result. read_art and read_colours fill the containers main gives them and
// return false once fail has printed the reason, so main stops before creating any output. After
// those checks main indexes rows and columns without testing again.
constexpr int kColumns = 80;
constexpr int kRows = 25;

bool fail(const std::string& message) {
    std::cerr << "make_title_screen: " << message << '\n';
    return false;
}

bool read_art(const char* path, std::vector<std::string>& rows) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto bytes = glyphora::cp437(line);
        // Counted after conversion because a UTF-8 glyph can take several bytes: 80 box-drawing
        // characters are 240 bytes in the file.
        if (bytes.size() != kColumns) {
            return fail(std::string(path) + ": row " + std::to_string(rows.size() + 1) +
                        " is not 80 code page 437 characters");
        }
        rows.push_back(std::move(bytes));
    }
    // A file that cannot be opened gives no lines and is reported here too.
    return rows.size() == kRows || fail(std::string(path) + ": not 25 rows");
}

bool read_colours(const char* path, std::vector<std::string>& rows, std::map<char, int>& legend) {
    std::ifstream in(path);
    std::string line;
    bool in_map = false;
    while (std::getline(in, line)) {
        if (!in_map) {
            // Tested first, so '#' cannot be a legend key. After the "-" line nothing is skipped,
            // and a blank line is a wrong row.
            if (line.empty() || line[0] == '#') continue;
            if (line == "-") {
                in_map = true;
            } else if (line.size() == 4 && line[1] == '=') {
                // "a=1E" maps 'a' to 30; a repeated key keeps its last value.
                legend[line[0]] = std::stoi(line.substr(2), nullptr, 16);
            } else {
                return fail(std::string(path) + ": bad legend line \"" + line + "\"");
            }
            continue;
        }
        if (line.size() != kColumns) {
            return fail(std::string(path) + ": colour row " + std::to_string(rows.size() + 1) +
                        " is not 80 characters");
        }
        for (char key : line) {
            if (!legend.contains(key)) {
                return fail(std::string(path) + ": '" + key + "' is not in the legend");
            }
        }
        rows.push_back(line);
    }
    return rows.size() == kRows || fail(std::string(path) + ": not 25 colour rows");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_title_screen ART COLOURS OUTPUT\n";
        return 2;
    }
    std::vector<std::string> art;
    std::vector<std::string> colours;
    std::map<char, int> legend;
    if (!read_art(argv[1], art) || !read_colours(argv[2], colours, legend)) return 1;
    glyphora::FileBytes screen;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            screen.push_back(static_cast<std::uint8_t>(art[row][column]));
            // The lookup would insert 0 for an unknown key, but read_colours has already refused
            // those.
            screen.push_back(static_cast<std::uint8_t>(legend[colours[row][column]]));
        }
    }
    const glyphora::FileBytes image = glyphora::encode_screen_image(
        {glyphora::kColourSegment, 0, glyphora::kScreenBytes}, screen);
    // Written under another name first, so a failed write leaves an earlier output untouched.
    const std::string temporary = std::string(argv[3]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        // Flushing brings out buffered write errors, and a failed open shows here too. The block
        // then closes the file before the rename.
        if (!out.flush()) {
            fail("cannot write " + temporary);
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) {
        fail("cannot rename " + temporary);
        return 1;
    }
    return 0;
}
