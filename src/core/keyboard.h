#pragma once

#include <deque>
#include <string>

namespace glyphora {

// Keys typed but not yet read, in order.
class KeyboardBuffer {
  public:
    void push(std::string key) { keys_.push_back(std::move(key)); }
    bool empty() const { return keys_.empty(); }
    std::string pop() {
        if (keys_.empty()) return {};
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<std::string> keys_;
};

}  // namespace glyphora
