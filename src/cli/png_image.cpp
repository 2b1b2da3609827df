#include "cli/png_image.h"

#include <ansilove.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>

#include "codecs/binary_text.h"
#include "core/attribute.h"

namespace glyphora {

namespace {

// The library's context, cleaned on every way out; the cells stay ours.
class Renderer {
  public:
    Renderer() { ansilove_init(&context_, &options_); }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() {
        context_.buffer = static_cast<std::uint8_t*>(MAP_FAILED);  // not the library's to unmap
        ansilove_clean(&context_);
    }

    FileBytes render(FileBytes& cells, PngLook look) {
        options_.font = ANSILOVE_FONT_CP437;
        options_.bits = static_cast<std::uint8_t>(look.letter_spacing);
        options_.icecolors = look.ice;
        options_.columns = kColumns;
        context_.buffer = cells.data();
        context_.length = cells.size();
        if (ansilove_binary(&context_, &options_) != 0)
            throw std::runtime_error(std::string("libansilove: ") + ansilove_error(&context_));
        const auto* png = context_.png.buffer;
        return FileBytes(png, png + context_.png.length);
    }

  private:
    ansilove_ctx context_{};
    ansilove_options options_{};
};

}  // namespace

FileBytes png_image_bytes(const DisplayMemory& memory, SaveRange range, PngLook look) {
    FileBytes cells = binary_text_bytes(memory, range);
    if (!look.ice) {
        for (std::size_t at = 1; at < cells.size(); at += 2)
            cells[at] = static_cast<std::uint8_t>(cells[at] & ~kBlinkBit);
    }
    return Renderer().render(cells, look);
}

}  // namespace glyphora
