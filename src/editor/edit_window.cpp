/*
 * Copies bytes between the edit window and the picture store, two regions of the same display
 * memory. The view's offset picks the store lines that belong to the window. Rows changed in the
 * window reach the store only through a store, so loading first would drop them.
 */
#include "editor/edit_window.h"

#include <algorithm>

namespace glyphora {

void store_window(DisplayMemory& memory, const View& view) {
    auto bytes = memory.bytes();
    std::copy_n(bytes.begin() + kEditWindowOffset, kEditWindowBytes, bytes.begin() + view.offset());
}

void load_window(DisplayMemory& memory, const View& view) {
    auto bytes = memory.bytes();
    std::copy_n(bytes.begin() + view.offset(), kEditWindowBytes, bytes.begin() + kEditWindowOffset);
}

PictureBytes current_picture(const DisplayMemory& memory, const View& view) {
    PictureBytes picture;
    const auto bytes = memory.bytes();
    std::copy_n(bytes.begin() + kPictureStoreOffset, kPictureStoreBytes, picture.begin());
    std::copy_n(bytes.begin() + kEditWindowOffset, kEditWindowBytes,
                picture.begin() + store_offset_of(picture_line_of(view.line)));
    return picture;
}

void put_picture(DisplayMemory& memory, const View& view, const PictureBytes& picture) {
    std::copy(picture.begin(), picture.end(), memory.bytes().begin() + kPictureStoreOffset);
    // Without this the window would keep the old rows, and the next store_window would write them
    // over the new picture.
    load_window(memory, view);
}

}  // namespace glyphora
