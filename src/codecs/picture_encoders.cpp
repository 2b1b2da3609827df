/*
 * Puts the format exporters behind the one PictureEncoder signature, so that a caller can choose
 * between them through a function pointer. Each function hands on the parts of the request its
 * format takes and returns the bytes it gets back, keeping no state. The source exports first turn
 * the typed name into an identifier stem.
 */
#include "codecs/picture_encoders.h"

#include "codecs/ansi_export.h"
#include "codecs/dmp_image.h"
#include "codecs/plain_export.h"
#include "codecs/source_export.h"

namespace glyphora {

FileBytes encode_ansi(const EncodeRequest& request) {
    return ansi_file_bytes(store_lines(request.memory, request.range));
}

FileBytes encode_dmp(const EncodeRequest& request) {
    return dmp_image_bytes(request.memory, request.segment, request.range.first);
}

FileBytes encode_ascii(const EncodeRequest& request) {
    return ascii_file_bytes(request.memory, request.range);
}

FileBytes encode_assembler(const EncodeRequest& request) {
    return assembler_file_bytes(request.memory, request.range, identifier_stem(request.typed_name));
}

FileBytes encode_c(const EncodeRequest& request) {
    return c_file_bytes(request.memory, request.range, identifier_stem(request.typed_name));
}

// The range plays no part here: the image is the same kPictureStoreBytes from kPictureStoreOffset
// on, whichever lines were chosen.
FileBytes encode_banner(const EncodeRequest& request) {
    return encode_screen_image(request.memory, request.segment, kPictureStoreOffset,
                               kPictureStoreBytes);
}

FileBytes encode_cnv(const EncodeRequest& request) {
    return cnv_file_bytes(request.memory, request.range.first);
}

FileBytes encode_pascal(const EncodeRequest& request) {
    return pascal_file_bytes(request.memory, request.range, identifier_stem(request.typed_name));
}

}  // namespace glyphora
