#pragma once

#include <deque>

#include "core/key.h"

namespace glyphora {

// Keys typed but not yet read, in order.
class KeyboardBuffer {
  public:
    void push(Key key) { keys_.push_back(std::move(key)); }
    bool empty() const { return keys_.empty(); }
    Key pop() {
        if (keys_.empty()) return {};
        Key key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<Key> keys_;
};

}  // namespace glyphora
