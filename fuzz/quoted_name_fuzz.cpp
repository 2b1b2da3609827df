// Quoted names: whatever bytes a name holds, the quoted form is valid UTF-8 without a control
// character, and reading its escapes back gives the name again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/quoted_name.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// The name the escapes stand for; a lone or unknown escape breaks the invariant.
std::string unquoted(std::string_view shown) {
    std::string name;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] != '\\') {
            name.push_back(shown[at]);
            continue;
        }
        FUZZ_CHECK(at + 1 < shown.size());
        const char escape = shown[++at];
        // Each escape letter, then the byte it stands for.
        const std::string_view simple = "\\\\a\ab\bt\tn\nv\vf\fr\re\x1b";
        bool known = false;
        for (std::size_t i = 0; i + 1 < simple.size(); i += 2) {
            if (simple[i] == escape) {
                name.push_back(simple[i + 1]);
                known = true;
                break;
            }
        }
        if (known) continue;
        FUZZ_CHECK(escape == 'x' && at + 2 < shown.size());
        const int high = hex_value(shown[at + 1]);
        const int low = hex_value(shown[at + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        name.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string shown = quoted_name(name);
    std::size_t at = 0;
    while (at < shown.size()) {
        const auto code_point = decode_utf8(shown, at);
        FUZZ_CHECK(code_point);
        FUZZ_CHECK(*code_point >= 0x20 && !(*code_point >= 0x7F && *code_point < 0xA0));
    }
    FUZZ_CHECK(unquoted(shown) == name);
    return 0;
}
