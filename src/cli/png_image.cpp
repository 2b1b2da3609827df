/*
 * Renders a grid of character and attribute pairs to PNG bytes through libansilove, loaded at run
 * time for each call. The cells are copied and adjusted first, then the library is opened, and a
 * Renderer lends the copy to its context and copies the finished image out. The library object
 * must outlive the Renderer, whose destructor still calls into it.
 */
#include "cli/png_image.h"

#include <ansilove.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>

#include "core/attribute.h"

namespace glyphora {

namespace {

// libansilove and the graphics libraries under it are loaded only when a PNG is made, so
// that the editor and the other commands start without them.
constexpr const char* kLibraryNames[] = {"libansilove.so.1", "libansilove.so"};

// Owns the dlopen handle and the four entry points, which are valid only while it lives. The
// decltype expressions take the signatures from the header without linking to the functions.
class AnsiloveLibrary {
  public:
    AnsiloveLibrary() {
        for (const char* name : kLibraryNames) {
            // RTLD_NOW resolves the library's undefined functions here, so a missing one fails at
            // the load and not in mid-render.
            handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_) break;
        }
        if (!handle_)
            throw std::runtime_error(std::string("PNG output needs libansilove: ") + ::dlerror());
        init = symbol<decltype(&ansilove_init)>("ansilove_init");
        error = symbol<decltype(&ansilove_error)>("ansilove_error");
        binary = symbol<decltype(&ansilove_binary)>("ansilove_binary");
        clean = symbol<decltype(&ansilove_clean)>("ansilove_clean");
    }
    AnsiloveLibrary(const AnsiloveLibrary&) = delete;
    AnsiloveLibrary& operator=(const AnsiloveLibrary&) = delete;
    ~AnsiloveLibrary() { ::dlclose(handle_); }

    decltype(&ansilove_init) init = nullptr;
    decltype(&ansilove_error) error = nullptr;
    decltype(&ansilove_binary) binary = nullptr;
    decltype(&ansilove_clean) clean = nullptr;

  private:
    // Called from the constructor only. When that throws, the destructor does not run, so the
    // handle is closed here before the exception leaves.
    template <typename Function>
    Function symbol(const char* name) const {
        void* address = ::dlsym(handle_, name);
        if (!address) {
            ::dlclose(handle_);
            throw std::runtime_error(std::string("libansilove lacks ") + name);
        }
        return reinterpret_cast<Function>(address);
    }

    void* handle_ = nullptr;
};

// The library's context, cleaned on every way out; the cells stay ours.
class Renderer {
  public:
    explicit Renderer(const AnsiloveLibrary& library) : library_(library) {
        library_.init(&context_, &options_);
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() {
        // The buffer points into the caller's vector, and cleaning would unmap it; MAP_FAILED
        // marks it as no mapping.
        context_.buffer = static_cast<std::uint8_t*>(MAP_FAILED);  // not the library's to unmap
        library_.clean(&context_);
    }

    // The cells are lent, not copied, and must stay alive and unresized during the call. A nonzero
    // result becomes an exception with the library's own message.
    FileBytes render(FileBytes& cells, int columns, const PngOptions& look) {
        options_.font = ANSILOVE_FONT_CP437;
        options_.bits = static_cast<std::uint8_t>(look.letter_spacing);
        options_.icecolors = look.ice;
        options_.columns = static_cast<std::int16_t>(columns);
        context_.buffer = cells.data();
        context_.length = cells.size();
        if (library_.binary(&context_, &options_) != 0)
            throw std::runtime_error(std::string("libansilove: ") + library_.error(&context_));
        // The image belongs to the context, so it is copied before the destructor cleans that.
        const auto* png = context_.png.buffer;
        return FileBytes(png, png + context_.png.length);
    }

  private:
    const AnsiloveLibrary& library_;
    ansilove_ctx context_{};
    ansilove_options options_{};
};

}  // namespace

FileBytes png_image_bytes(const CellGrid& grid, const PngOptions& options) {
    if (grid.columns <= 0 || grid.rows <= 0) throw std::runtime_error("the picture is empty");
    // A copy, so that clearing blink bits leaves the caller's grid as it was. Attributes sit at
    // odd offsets: the one at 3 belongs to the character at 2.
    FileBytes cells(grid.bytes.begin(), grid.bytes.end());
    if (!options.ice) {
        // libansilove would show a blinking black background as dark grey.
        for (std::size_t at = 1; at < cells.size(); at += 2)
            cells[at] = static_cast<std::uint8_t>(cells[at] & ~kBlinkBit);
    }
    const AnsiloveLibrary library;
    // The temporary Renderer is destroyed at the end of this statement, before library closes the
    // handle.
    return Renderer(library).render(cells, grid.columns, options);
}

}  // namespace glyphora
