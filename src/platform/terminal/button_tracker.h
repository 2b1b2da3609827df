#pragma once

namespace glyphora {

// Which mouse buttons are down (mouse_button bits), as the host sees it from the terminal's
// reports: a button is down from its press to its release. A motion report names the button it
// says is down; one whose press was never seen is a plain motion, because some terminals
// (rxvt-unicode) report the pointer moving with no button as left-button motion.
class ButtonTracker {
  public:
    int press(int button);
    // `button` 0: the report does not say which (X10), so every button is up.
    int release(int button);
    // `named` 0: the report says no button is down, so a lost release is made up for.
    int motion(int named);

    int held() const { return held_; }

  private:
    int held_ = 0;
};

}  // namespace glyphora
