#include "cli/picture_file.h"

#include "cli/host_files.h"

namespace glyphora {

DecodedPicture read_picture_file(const std::string& path, std::optional<PictureFormat> from) {
    const auto format = from ? from : format_of_file(path);
    if (!format) throw UnknownFormat(path + ": unknown format; name one with --from");
    const FormatInfo& info = info_of(*format);
    if (!info.reader)
        throw UnknownFormat(path + ": the " + std::string(info.name) + " format cannot be read");
    const FileBytes bytes = read_input_file(path);
    try {
        return info.reader(bytes, PictureLimits{});
    } catch (const DecodeError& error) {
        throw FileError(path, error.what());
    }
}

}  // namespace glyphora
