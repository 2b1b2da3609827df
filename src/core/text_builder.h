#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyphora {

// A place in a pattern (`name`, "{file}" say) and the text that goes there, in parts (a
// directory, a slash and a name, say) so that it need not be put together first.
struct TextSlot {
    std::string_view name;
    std::array<std::string_view, 3> parts;
};

// Text built in storage the caller owns, without allocating, so that a signal handler can build
// file names and messages. It stays NUL-terminated; what does not fit is cut off.
class TextBuilder {
  public:
    explicit TextBuilder(std::span<char> storage) noexcept;

    TextBuilder& add(std::string_view text) noexcept;
    TextBuilder& add_number(std::uint64_t number) noexcept;  // in decimal
    // The pattern with each slot's name replaced by its parts; the parts are never looked into.
    TextBuilder& add_filled(std::string_view pattern, std::span<const TextSlot> slots) noexcept;

    std::string_view view() const noexcept { return {storage_.data(), length_}; }
    const char* c_str() const noexcept { return storage_.data(); }
    bool cut() const noexcept { return cut_; }  // something did not fit

  private:
    std::span<char> storage_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

}  // namespace glyphora
