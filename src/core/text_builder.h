#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyphora {

// Text built in storage the caller owns, without allocating, so that a signal handler can build
// file names and messages. It stays NUL-terminated; what does not fit is cut off.
class TextBuilder {
  public:
    explicit TextBuilder(std::span<char> storage) noexcept;

    TextBuilder& add(std::string_view text) noexcept;
    TextBuilder& add_number(std::uint64_t number) noexcept;  // in decimal

    std::string_view view() const noexcept { return {storage_.data(), length_}; }
    const char* c_str() const noexcept { return storage_.data(); }
    bool cut() const noexcept { return cut_; }  // something did not fit

  private:
    std::span<char> storage_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

}  // namespace glyphora
