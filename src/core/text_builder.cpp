#include "core/text_builder.h"

#include <algorithm>
#include <array>

namespace glyphora {

TextBuilder::TextBuilder(std::span<char> storage) noexcept : storage_(storage) {
    if (!storage_.empty()) storage_[0] = '\0';
}

TextBuilder& TextBuilder::add(std::string_view text) noexcept {
    if (storage_.empty()) return *this;
    const std::size_t room = storage_.size() - 1 - length_;
    const std::size_t taken = std::min(room, text.size());
    std::copy_n(text.begin(), taken, storage_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += taken;
    storage_[length_] = '\0';
    cut_ = cut_ || taken < text.size();
    return *this;
}

TextBuilder& TextBuilder::add_number(std::uint64_t number) noexcept {
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
        digits[digits.size() - 1 - count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return add({digits.data() + digits.size() - count, count});
}

}  // namespace glyphora
