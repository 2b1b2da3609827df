#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/picture.h"

namespace glyphora {

// Undo and redo steps as the changed bytes between the pictures at two action ends. The
// history holds at most `budget` bytes of steps; the oldest go first.
class UndoHistory {
  public:
    static constexpr std::size_t kDefaultBudget = 64u << 20;

    explicit UndoHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // Starts over from this picture, with nothing to undo or redo.
    void reset(const PictureBytes& picture);

    // An action has ended with `picture`: when it differs from the last one, the difference
    // becomes a step and the redo steps are dropped. True when a step was added.
    bool record(const PictureBytes& picture);

    // Takes `picture`, the last one recorded, one step back or forward in place; false when
    // there is nothing to undo or redo.
    bool undo(PictureBytes& picture);
    bool redo(PictureBytes& picture);

    bool can_undo() const { return done_ > 0; }
    bool can_redo() const { return done_ < steps_.size(); }
    std::size_t steps() const { return steps_.size(); }
    std::size_t bytes_used() const { return bytes_used_; }

  private:
    struct Change {
        std::uint16_t offset;
        std::uint8_t before;
        std::uint8_t after;
    };
    using Step = std::vector<Change>;

    // What a step takes from the heap: its vector in the deque and its own block, with the
    // allocator's overhead and rounding (a small block takes at least 32 bytes).
    static constexpr std::size_t kBlockOverhead = 32;
    static std::size_t cost(const Step& step) {
        return sizeof(Step) + kBlockOverhead + step.size() * sizeof(Change);
    }
    void drop_redo();
    void keep_within_budget();

    std::size_t budget_;
    std::deque<Step> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest redone
    std::size_t bytes_used_ = 0;
    std::optional<PictureBytes> last_;
};

}  // namespace glyphora
