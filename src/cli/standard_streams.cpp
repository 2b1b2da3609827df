/*
 * Handles "-" as a file argument: it names the stream for messages, reads it to its end in blocks,
 * and looks for a format in the bytes, as there is no extension to go by.
 */
#include "cli/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/host_files.h"
#include "codecs/sauce.h"

namespace glyphora {

namespace {

constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kXBinSignature = "XBIN\x1A";
constexpr std::size_t kReadBlock = 1 << 16;

}  // namespace

bool is_standard_stream(std::string_view file) {
    return file == "-";
}

std::string input_name(std::string_view file) {
    return std::string(is_standard_stream(file) ? kStandardInput : file);
}

FileBytes read_standard_input() {
    FileBytes bytes;
    for (;;) {
        // The room is never zero, so a read of 0 bytes can only mean the end. At exactly 67108864
        // bytes it is 1: another byte goes past the limit and throws, while an end of input
        // returns the data.
        const std::size_t done = bytes.size();
        // One byte past the limit tells a file that is too large.
        const std::size_t room = std::min<std::size_t>(kReadBlock, kLargestInputBytes + 1 - done);
        bytes.resize(done + room);
        const auto got = ::read(STDIN_FILENO, bytes.data() + done, room);
        if (got < 0) {
            // Drops the unfilled room, which a retry would otherwise count as data.
            bytes.resize(done);
            if (errno == EINTR) continue;
            // Standard input left non-blocking by whoever shares it: wait for it.
            if (errno == EAGAIN) {
                pollfd input{STDIN_FILENO, POLLIN, 0};
                // Waits without a time limit. A hang-up also ends the wait, and the next read then
                // tells what happened.
                if (::poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
            }
            throw FileError(std::string(kStandardInput), std::strerror(errno));
        }
        bytes.resize(done + static_cast<std::size_t>(got));
        if (got == 0) return bytes;
        if (bytes.size() > kLargestInputBytes)
            throw FileError(std::string(kStandardInput),
                            "Too large for a picture (more than 64 MiB)");
    }
}

std::optional<PictureFormat> format_told_by(std::span<const std::uint8_t> bytes) {
    // The signature wins over a SAUCE record that names another type. The size test keeps the
    // comparison within a short or empty input.
    if (bytes.size() >= kXBinSignature.size() &&
        std::equal(kXBinSignature.begin(), kXBinSignature.end(), bytes.begin()))
        return PictureFormat::kXBin;
    const auto sauce = split_sauce(bytes).sauce;
    if (!sauce) return std::nullopt;
    switch (sauce->data_type) {
        case sauce_type::kCharacter:
            return PictureFormat::kAnsi;
        case sauce_type::kBinaryText:
            return PictureFormat::kBinaryText;
        case sauce_type::kXBin:
            return PictureFormat::kXBin;
        default:
            return std::nullopt;
    }
}

}  // namespace glyphora
