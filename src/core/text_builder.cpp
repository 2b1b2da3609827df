/*
 * Appends text to storage owned by the caller, without allocating. All additions end in add, which
 * cuts what does not fit, remembers the cut and keeps the text terminated. The storage must
 * therefore outlive the builder's use.
 */
#include "core/text_builder.h"

#include <algorithm>
#include <array>

namespace glyphora {

TextBuilder::TextBuilder(std::span<char> storage) noexcept : storage_(storage) {
    if (!storage_.empty()) storage_[0] = '\0';
}

TextBuilder& TextBuilder::add(std::string_view text) noexcept {
    if (storage_.empty()) return *this;
    // One byte is kept for the terminator. With 8 bytes of storage and 5 used, the room is 2:
    // adding "abc" takes "ab" and sets cut_.
    const std::size_t room = storage_.size() - 1 - length_;
    const std::size_t taken = std::min(room, text.size());
    std::copy_n(text.begin(), taken, storage_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += taken;
    storage_[length_] = '\0';
    cut_ = cut_ || taken < text.size();
    return *this;
}

TextBuilder& TextBuilder::add_number(std::uint64_t number) noexcept {
    // The largest 64-bit number has 20 digits. They are filled in from the end, and the do loop
    // makes 0 come out as "0".
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
        digits[digits.size() - 1 - count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return add({digits.data() + digits.size() - count, count});
}

TextBuilder& TextBuilder::add_filled(std::string_view pattern,
                                     std::span<const TextSlot> slots) noexcept {
    std::size_t plain = 0;  // where the text not yet added starts
    std::size_t at = 0;
    while (at < pattern.size()) {
        // The first slot that matches wins. An empty name is passed over, as it would match
        // everywhere without moving `at` forward.
        const auto slot = std::find_if(slots.begin(), slots.end(), [&](const TextSlot& candidate) {
            return !candidate.name.empty() && pattern.substr(at).starts_with(candidate.name);
        });
        if (slot == slots.end()) {
            ++at;
            continue;
        }
        add(pattern.substr(plain, at - plain));
        for (const std::string_view part : slot->parts) add(part);
        // Scanning goes on behind the slot in the pattern, so a directory that happens to contain
        // "{file}" is not filled in again.
        at += slot->name.size();
        plain = at;
    }
    return add(pattern.substr(plain));
}

}  // namespace glyphora
