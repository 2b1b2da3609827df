/*
 * Builds byte-exact input for tests: screen images, cell patterns and metadata records. The
 * builders return their bytes in memory, and write_bytes puts bytes on disk, replacing what the
 * file held.
 */
#include "support/picture_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace glyphora::testing {

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    write_bytes(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> screen_image_bytes(int offset, const std::vector<std::uint8_t>& data,
                                             int length) {
    // A length given by the caller is written as it stands, so the header can disagree with the
    // data that follows.
    if (length < 0) length = static_cast<int>(data.size());
    std::vector<std::uint8_t> bytes(7 + data.size());
    // Words are stored low byte first: a length of 4000, 0x0FA0, becomes 0xA0, 0x0F.
    const std::uint8_t header[7] = {0xFD,
                                    0x00,
                                    0xB8,
                                    static_cast<std::uint8_t>(offset & 0xFF),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>(length >> 8)};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(data.begin(), data.end(), bytes.begin() + 7);
    return bytes;
}

std::vector<std::uint8_t> patterned_cells(int count, int seed) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    // With seed 0 the bytes run 0, 3, 7, 10, 14, 17; values wrap at 256, so the pattern repeats
    // after 256 cells.
    for (int i = 0; i < count; ++i)
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((i / 2) * 7 + (i % 2) * 3 + seed);
    return bytes;
}

std::string sauce_record(int width, int flags, int comments) {
    std::string record =
        "SAUCE00" + std::string(35, 'T') + std::string(20, 'A') + std::string(20, 'G') + "20261224";
    // The length is passed because a plain literal would end at its first zero byte. With all its
    // fields the record comes to 128 bytes.
    record += std::string("\0\0\0\0", 4);
    record += '\x01';  // character
    record += '\x01';  // ANSi
    record += static_cast<char>(width & 0xFF);
    record += static_cast<char>(width >> 8);
    record += std::string("\0\0\0\0\0\0", 6);
    record += static_cast<char>(comments);
    record += static_cast<char>(flags);
    record += std::string(22, '\0');
    return record;
}

}  // namespace glyphora::testing
