/*
 * Sets up one editor per test through a Scenario and gives the test bodies ways to look at it. The
 * constructor fills display memory before it loads the edit window from that memory and then draws
 * the panel. The helpers work on the same Scenario, so they see what the dialog has done to
 * screen, picture and directory.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "editor/edit_window.h"
#include "editor/panel.h"
#include "export_pictures.h"
#include "support/scenario.h"

namespace glyphora::testing {

// An editor showing a picture of every byte value with its panel drawn, for running the save
// dialog directly.
class SaveDialogTest : public ::testing::Test {
  protected:
    SaveDialogTest() {
        fill_picture(memory(), every_byte_cell);
        load_window(memory(), s.editor.view);
        draw_panel(s.editor);
    }

    DisplayMemory& memory() { return s.machine.memory; }
    std::array<std::uint8_t, kDisplayBytes> snapshot() {
        std::array<std::uint8_t, kDisplayBytes> bytes{};
        std::copy(memory().bytes().begin(), memory().bytes().end(), bytes.begin());
        return bytes;
    }

    std::string file(const std::string& host_name) const {
        std::ifstream in(s.directory.path() / host_name, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before this
    // returns.
    void put_file(const std::string& host_name, const std::string& text) const {
        std::ofstream(s.directory.path() / host_name, std::ios::binary) << text;
    }
    // A set makes two listings comparable whatever order the directory is walked in.
    std::set<std::string> host_names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(s.directory.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Text of the screen from a 1-based row and column.
    std::string text_at(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c)
            text.push_back(static_cast<char>(s.machine.console.screen_char(row, c)));
        return text;
    }
    // Takes 1-based positions like text_at, but read_attr wants x first and counts from 0.
    int attribute_at(int row, int column) const {
        return s.machine.memory.read_attr(column - 1, row - 1);
    }

    Scenario s;
};

}  // namespace glyphora::testing
