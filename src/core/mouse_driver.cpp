/*
 * Keeps the pointer's position, limits, buttons and show count, fed by program requests and host
 * reports. Every change of position or limits ends in clamp_position, so the pointer stays inside
 * the limits.
 */
#include "core/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace glyphora {

namespace {
// The division drops the rest, towards zero: 13 becomes 8, -5 becomes 0.
int whole_cells(int pixels) {
    return pixels / MouseDriver::kCellPixels * MouseDriver::kCellPixels;
}
}  // namespace

MouseDriver::ResetResult MouseDriver::reset() {
    if (!installed_) return {0, 0};
    show_count_ = -1;
    min_x_ = 0;
    max_x_ = kWidthPixels - kCellPixels;
    min_y_ = 0;
    max_y_ = kHeightPixels - kCellPixels;
    x_ = kStartX;
    y_ = kStartY;
    return {-1, button_count_};
}

void MouseDriver::show() {
    // The count stops at 0, so spare shows are not saved up: one hide then hides the pointer, and
    // two hides need two shows.
    if (show_count_ < 0) ++show_count_;
}

void MouseDriver::hide() {
    --show_count_;
}

MouseDriver::Status MouseDriver::status() const {
    return {buttons_, x_, y_};
}

void MouseDriver::set_position(int x, int y) {
    x_ = whole_cells(x);
    y_ = whole_cells(y);
    clamp_position();
}

void MouseDriver::set_horizontal_limits(int low, int high) {
    if (low > high) std::swap(low, high);
    min_x_ = whole_cells(low);
    max_x_ = whole_cells(high);
    clamp_position();
}

void MouseDriver::set_vertical_limits(int low, int high) {
    if (low > high) std::swap(low, high);
    min_y_ = whole_cells(low);
    max_y_ = whole_cells(high);
    clamp_position();
}

void MouseDriver::apply_report(int buttons, int column, int row) {
    buttons_ = buttons;
    // Huge coordinates from a terminal must not overflow the pixel arithmetic.
    x_ = std::clamp(column, -1, kWidthPixels) * kCellPixels;
    // With the limits of a reset, row 30 gives 240 and ends at 192.
    y_ = std::clamp(row, -1, kHeightPixels) * kCellPixels;
    clamp_position();
}

void MouseDriver::clamp_position() {
    // std::clamp requires a low bound not above the high one, which std::max guarantees.
    x_ = std::clamp(x_, min_x_, std::max(min_x_, max_x_));
    y_ = std::clamp(y_, min_y_, std::max(min_y_, max_y_));
}

}  // namespace glyphora
