#pragma once

#include <cstddef>
#include <deque>

#include "core/key.h"

namespace glyphora {

// Keys typed but not yet read, in order. Holds as many keys as the PC's keyboard buffer; keys
// typed while it is full are dropped, so a flood of typeahead costs no memory.
class KeyboardBuffer {
  public:
    static constexpr std::size_t kCapacity = 15;

    void push(Key key) {
        if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
    }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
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
