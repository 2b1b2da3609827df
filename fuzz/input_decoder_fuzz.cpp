// The terminal input decoder: any bytes, decoded whole, byte by byte or in chunks of any
// size, give the same events (pasted or typed alike), and every event is one the editor can
// take.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "fuzz_check.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/mouse_reports.h"

namespace {

using glyphora::InputDecoder;
using glyphora::InputEvent;
using glyphora::KeyEvent;
using glyphora::MouseEvent;

bool same(const InputEvent& left, const InputEvent& right) {
    if (left.index() != right.index()) return false;
    if (const auto* key = std::get_if<KeyEvent>(&left)) {
        return key->key == std::get<KeyEvent>(right).key &&
               key->pasted == std::get<KeyEvent>(right).pasted;
    }
    const auto& a = std::get<MouseEvent>(left);
    const auto& b = std::get<MouseEvent>(right);
    return a.buttons == b.buttons && a.column == b.column && a.row == b.row;
}

void check_event(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        FUZZ_CHECK(key->key.is_single() || key->key.is_extended());
        return;
    }
    const auto& report = std::get<MouseEvent>(event);
    FUZZ_CHECK(report.buttons >= 0 && report.buttons <= 7);
    FUZZ_CHECK(report.column >= 0 && report.column <= glyphora::MouseReports::kMaxCell);
    FUZZ_CHECK(report.row >= 0 && report.row <= glyphora::MouseReports::kMaxCell);
}

// The stream cut into pieces whose sizes come from `sizes`, cycling; 0 means one byte.
std::deque<InputEvent> decode_in_pieces(std::string_view bytes, std::string_view sizes) {
    InputDecoder decoder;
    std::deque<InputEvent> events;
    std::size_t next_size = 0;
    while (!bytes.empty()) {
        std::size_t size = 1;
        if (!sizes.empty()) {
            size = static_cast<unsigned char>(sizes[next_size++ % sizes.size()]) % 64 + 1;
        }
        size = std::min(size, bytes.size());
        decoder.feed(bytes.substr(0, size), events);
        bytes.remove_prefix(size);
    }
    decoder.timeout(events);
    FUZZ_CHECK(!decoder.waiting_for_timeout());
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose the chunk sizes, the rest is the terminal's stream.
    const std::size_t size_bytes = size == 0 ? 0 : std::min<std::size_t>(data[0] % 16, size - 1);
    const std::string_view sizes(reinterpret_cast<const char*>(data) + 1, size_bytes);
    const std::string_view stream(
        reinterpret_cast<const char*>(data) + (size == 0 ? 0 : 1 + size_bytes),
        size == 0 ? 0 : size - 1 - size_bytes);

    InputDecoder whole_decoder;
    std::deque<InputEvent> whole;
    whole_decoder.feed(stream, whole);
    whole_decoder.timeout(whole);
    for (const InputEvent& event : whole) check_event(event);

    const auto byte_by_byte = decode_in_pieces(stream, {});
    const auto chunked = decode_in_pieces(stream, sizes);
    FUZZ_CHECK(byte_by_byte.size() == whole.size());
    FUZZ_CHECK(chunked.size() == whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        FUZZ_CHECK(same(whole[i], byte_by_byte[i]));
        FUZZ_CHECK(same(whole[i], chunked[i]));
    }
    // No more events than bytes: nothing is invented.
    FUZZ_CHECK(whole.size() <= stream.size());
    return 0;
}
