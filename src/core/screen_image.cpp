#include "core/screen_image.h"

#include "core/failure.h"
#include "core/machine.h"

namespace glyphora {

// Placeholders until the image file lands.
void write_screen_image(Machine&, std::string_view, int, int) {
    throw Failure(failure_code::kPathFileAccessError);
}
void read_screen_image(Machine&, std::string_view, int) {
    throw Failure(failure_code::kFileNotFound);
}
void load_title_screen(Machine&, std::string_view) { throw Failure(failure_code::kFileNotFound); }

}  // namespace glyphora
