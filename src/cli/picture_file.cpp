/*
 * Turns a file name or standard input into a decoded picture: the format is settled, the bytes are
 * read, and that format's reader runs with default limits. A format that cannot be used ends in
 * UnknownFormat, a failed read or decode in FileError.
 */
#include "cli/picture_file.h"

#include "cli/host_files.h"
#include "cli/standard_streams.h"

namespace glyphora {

namespace {

// The reader gets only bytes, so its DecodeError is rethrown here with the input's name.
DecodedPicture decode(const FormatInfo& info, const std::string& name, const FileBytes& bytes) {
    try {
        return info.reader(bytes, PictureLimits{});
    } catch (const DecodeError& error) {
        throw FileError(name, error.what());
    }
}

// Has to come before decode, which calls info.reader without testing it for null.
const FormatInfo& readable(const std::string& name, std::optional<PictureFormat> format) {
    if (!format) throw UnknownFormat(name + ": unknown format; name one with --from");
    const FormatInfo& info = info_of(*format);
    if (!info.reader)
        throw UnknownFormat(name + ": the " + std::string(info.name) + " format cannot be read");
    return info;
}

PictureInput read_named_file(const std::string& path, std::optional<PictureFormat> from) {
    const FormatInfo& info = readable(path, from ? from : format_of_file(path));
    const FileBytes bytes = read_input_file(path);
    return {info.format, decode(info, path, bytes)};
}

}  // namespace

DecodedPicture read_picture_file(const std::string& path, std::optional<PictureFormat> from) {
    return read_named_file(path, from).picture;
}

PictureInput read_picture_input(const std::string& path, std::optional<PictureFormat> from) {
    if (!is_standard_stream(path)) return read_named_file(path, from);
    const std::string name = input_name(path);
    // Checked ahead of the read, so an unusable --from fails at once instead of after waiting for
    // the input to end.
    if (from) readable(name, from);
    const FileBytes bytes = read_standard_input();
    const FormatInfo& info = readable(name, from ? from : format_told_by(bytes));
    return {info.format, decode(info, name, bytes)};
}

}  // namespace glyphora
