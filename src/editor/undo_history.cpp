/*
 * Keeps each action as the bytes it changed, with their old and new values, in one deque that
 * done_ splits into undoable and redoable steps. Recording compares with last_, which undo and
 * redo also update, so the next difference starts from the picture they produced. bytes_used_
 * follows the cost of the steps held.
 */
#include "editor/undo_history.h"

namespace glyphora {

void UndoHistory::reset(const PictureBytes& picture) {
    steps_.clear();
    done_ = 0;
    bytes_used_ = 0;
    last_ = picture;
}

bool UndoHistory::record(const PictureBytes& picture) {
    // The first picture only sets the baseline and makes no step.
    if (!last_) {
        last_ = picture;
        return false;
    }
    Step step;
    for (std::size_t at = 0; at < picture.size(); ++at) {
        if (picture[at] != (*last_)[at])
            step.push_back({static_cast<std::uint16_t>(at), (*last_)[at], picture[at]});
    }
    if (step.empty()) return false;
    step.shrink_to_fit();
    drop_redo();
    bytes_used_ += cost(step);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    keep_within_budget();
    *last_ = picture;
    return true;
}

bool UndoHistory::undo(PictureBytes& picture) {
    if (!can_undo()) return false;
    for (const Change& change : steps_[--done_]) picture[change.offset] = change.before;
    last_ = picture;
    return true;
}

bool UndoHistory::redo(PictureBytes& picture) {
    if (!can_redo()) return false;
    for (const Change& change : steps_[done_++]) picture[change.offset] = change.after;
    last_ = picture;
    return true;
}

void UndoHistory::drop_redo() {
    while (steps_.size() > done_) {
        bytes_used_ -= cost(steps_.back());
        steps_.pop_back();
    }
}

void UndoHistory::keep_within_budget() {
    // The newest step stays even when it alone exceeds the budget. done_ equals the step count
    // here, so it has to drop with each front step removed.
    while (bytes_used_ > budget_ && steps_.size() > 1) {
        bytes_used_ -= cost(steps_.front());
        steps_.pop_front();
        --done_;
    }
}

}  // namespace glyphora
