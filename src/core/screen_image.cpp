#include "core/screen_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/failure.h"
#include "core/machine.h"

namespace glyphora {

namespace {

constexpr int kLargestWord = 0xFFFF;
constexpr int kLengthField = 5;

void put_word(std::span<std::uint8_t> into, int at, int word) {
    into[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(word & 0xFF);
    into[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

// The part of [first, first + length) that lies inside display memory.
struct Stretch {
    int first = 0;
    int length = 0;
};

Stretch inside_memory(int first, int length) {
    const int begin = std::clamp(first, 0, kDisplayBytes);
    const int end = std::clamp(first + length, begin, kDisplayBytes);
    return {begin, end - begin};
}

// Blank cells (32 in 0x0F) for the bytes of an image that lie outside display memory.
std::vector<std::uint8_t> blank_cells(int first, int length) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(length, 0)));
    for (int i = 0; i < length; ++i) {
        bytes[static_cast<std::size_t>(i)] =
            (first + i) % 2 == 0 ? kBlankCharacter : kBlankFillAttribute;
    }
    return bytes;
}

void read_image(Machine& machine, const FileSystem& files, std::string_view name, int destination) {
    auto file = files.open_for_reading(name);
    std::array<std::uint8_t, kScreenImageHeaderBytes> header{};
    if (file.read(header) < header.size()) throw Failure(failure_code::kBadFileMode);
    const int length = header[kLengthField] | (header[kLengthField + 1] << 8);
    // Only what fits in display memory is read; the rest of a longer image is ignored.
    const auto fits = inside_memory(destination, length);
    const auto into = machine.memory.bytes().subspan(static_cast<std::size_t>(fits.first),
                                                     static_cast<std::size_t>(fits.length));
    const auto copied = file.read(into);
    const auto wanted =
        static_cast<std::uint64_t>(kScreenImageHeaderBytes) + static_cast<std::uint64_t>(length);
    if (copied < into.size() || file.size() < wanted) throw Failure(failure_code::kBadFileMode);
}

}  // namespace

void write_screen_image(Machine& machine, std::string_view name, int offset, int length) {
    if (offset < 0 || offset > kLargestWord || length < 0 || length > kLargestWord) {
        throw Failure(failure_code::kIllegalFunctionCall);
    }
    std::array<std::uint8_t, kScreenImageHeaderBytes> header{};
    header[0] = kScreenImageMarker;
    put_word(
        header, 1,
        machine.display_kind == DisplayKind::kMonochrome ? kMonochromeSegment : kColourSegment);
    put_word(header, 3, offset);
    put_word(header, kLengthField, length);
    // Bytes past the end of display memory are written as blank cells; nothing is read there.
    const auto inside = inside_memory(offset, length);
    const auto data = std::span<const std::uint8_t>(machine.memory.bytes())
                          .subspan(static_cast<std::size_t>(inside.first),
                                   static_cast<std::size_t>(inside.length));
    const auto beyond = blank_cells(inside.first + inside.length, length - inside.length);
    machine.files.write_file(name, {header, data, beyond});
}

void read_screen_image(Machine& machine, std::string_view name, int destination) {
    read_image(machine, machine.files, name, destination);
}

void load_title_screen(Machine& machine, std::string_view name) {
    if (name.empty()) return;
    try {
        read_image(machine, machine.files, name, 0);
    } catch (const Failure& failure) {
        if (failure.code() != failure_code::kFileNotFound || machine.program_directory.empty()) {
            throw;
        }
        read_image(machine, FileSystem(machine.program_directory), name, 0);
    }
}

}  // namespace glyphora
