#pragma once

namespace glyphora {

enum class DisplayKind { kColour, kMonochrome };

}  // namespace glyphora
