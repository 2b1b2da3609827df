#pragma once

#include <cstddef>
#include <deque>

#include "core/key.h"

namespace glyphora {

// Keys typed but not yet read, in order. Holds as many keys as the PC's keyboard buffer; keys
// typed while it is full are dropped, so a flood of typeahead costs no memory.
//
// Keys that came in a paste count only while pastes are typed (PasteTyping, the text typing
// mode): otherwise they are dropped, those still held when typing pastes ends included, so
// that a paste never acts as hotkeys.
class KeyboardBuffer {
  public:
    static constexpr std::size_t kCapacity = 15;

    void push(Key key, bool pasted = false) {
        if (refuses(pasted)) return;
        if (keys_.size() < kCapacity) keys_.push_back({std::move(key), pasted});
    }
    bool refuses(bool pasted) const { return pasted && !pastes_typed_; }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    void clear() { keys_.clear(); }
    Key pop() {
        if (keys_.empty()) return {};
        Key key = std::move(keys_.front().key);
        keys_.pop_front();
        return key;
    }

  private:
    friend class PasteTyping;

    struct Held {
        Key key;
        bool pasted;
    };

    void type_pastes(bool typed) {
        pastes_typed_ = typed;
        if (!typed) std::erase_if(keys_, [](const Held& held) { return held.pasted; });
    }

    std::deque<Held> keys_;
    bool pastes_typed_ = false;
};

// While it lives, pasted keys are typed like any others.
class PasteTyping {
  public:
    explicit PasteTyping(KeyboardBuffer& keyboard)
        : keyboard_(keyboard), before_(keyboard.pastes_typed_) {
        keyboard_.type_pastes(true);
    }
    ~PasteTyping() { keyboard_.type_pastes(before_); }
    PasteTyping(const PasteTyping&) = delete;
    PasteTyping& operator=(const PasteTyping&) = delete;

  private:
    KeyboardBuffer& keyboard_;
    bool before_;
};

}  // namespace glyphora
