/*
 * Moves screen images between files and the machine's display memory, leaving the byte layout to
 * the codec. Loading goes through read_image, which turns a decoder's false into a Failure after
 * whatever could be copied is already in memory.
 */
#include "core/screen_image.h"

#include "core/failure.h"
#include "core/machine.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

void read_image(Machine& machine, const FileSystem& files, std::string_view name, int destination) {
    auto file = files.open_for_reading(name);
    // A huge file costs no more than the largest image, since the decoder looks at nothing beyond
    // that.
    FileBytes image(
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kLargestScreenImageBytes)));
    // Cut to what was really read, or zero bytes at the end would count as image data.
    image.resize(file.read(image));
    if (!decode_screen_image(image, machine.memory, destination))
        throw Failure(failure_code::kBadFileMode);
}

}  // namespace

void write_screen_image(Machine& machine, std::string_view name, int offset, int length) {
    // Both values must fit a 16-bit header word; 65535 is still accepted.
    if (offset < 0 || offset > kLargestScreenImageLength || length < 0 ||
        length > kLargestScreenImageLength) {
        throw Failure(failure_code::kIllegalFunctionCall);
    }
    machine.files.write_file(
        name,
        encode_screen_image(machine.memory, segment_of(machine.display_kind), offset, length));
}

void read_screen_image(Machine& machine, std::string_view name, int destination) {
    read_image(machine, machine.files, name, destination);
}

void load_title_screen(Machine& machine, std::string_view name) {
    if (name.empty()) return;
    try {
        read_image(machine, machine.files, name, 0);
    } catch (const Failure& failure) {
        // Only a missing file leads to the second place. A damaged image in the current directory
        // is reported, not hidden by another copy.
        if (failure.code() != failure_code::kFileNotFound || machine.program_directory.empty()) {
            throw;
        }
        read_image(machine, FileSystem(machine.program_directory), name, 0);
    }
}

}  // namespace glyphora
