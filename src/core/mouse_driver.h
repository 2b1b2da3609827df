#pragma once

#include "core/display_memory.h"

namespace glyphora {

// The standard DOS mouse driver (interrupt 33h) on the 640 x 200 pixel space of the text
// screen: functions 0 (reset), 1/2 (show/hide, nesting), 3 (status), 4 (set position) and
// 7/8 (limits). The host feeds it the reports of the real mouse.
class MouseDriver {
  public:
    static constexpr int kCellPixels = 8;
    static constexpr int kWidthPixels = kColumns * kCellPixels;       // 640
    static constexpr int kHeightPixels = kScreenLines * kCellPixels;  // 200
    // Where a reset puts the pointer: column 40, row 12.
    static constexpr int kStartX = kWidthPixels / 2;
    static constexpr int kStartY = 12 * kCellPixels;

    struct ResetResult {
        int status = 0;  // -1 when a driver is installed
        int buttons = 0;
    };
    struct Status {
        int buttons = 0;
        int x = 0;
        int y = 0;
    };

    explicit MouseDriver(bool installed = true, int button_count = 3)
        : installed_(installed), button_count_(button_count) {}

    ResetResult reset();                            // function 0
    void show();                                    // function 1
    void hide();                                    // function 2
    Status status() const;                          // function 3
    void set_position(int x, int y);                // function 4
    void set_horizontal_limits(int low, int high);  // function 7
    void set_vertical_limits(int low, int high);    // function 8

    // A report of the real mouse: buttons held and the cell under it.
    void apply_report(int buttons, int column, int row);

    bool pointer_visible() const { return show_count_ >= 0; }
    int pointer_column() const { return x_ / kCellPixels; }
    int pointer_row() const { return y_ / kCellPixels; }

  private:
    void clamp_position();

    bool installed_;
    int button_count_;
    int show_count_ = -1;  // visible at 0
    int buttons_ = 0;
    int x_ = kStartX;
    int y_ = kStartY;
    int min_x_ = 0;
    int max_x_ = kWidthPixels - kCellPixels;
    int min_y_ = 0;
    int max_y_ = kHeightPixels - kCellPixels;
};

}  // namespace glyphora
