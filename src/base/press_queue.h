// press_queue: the presses that have reached a game and wait for a step, in the order
// they were made, each with the place it went down. A step takes at most one, so two
// presses between two frames (two fingers at once, two quick clicks on a slow machine)
// are two clears at their own places, one a step, not one at the last place.
//
// It holds kCapacity presses without allocating; a press beyond that (a player who
// pressed more than a second's worth of steps ahead) is refused.
#pragma once

#include <cstdint>

namespace nedor {

struct scene_press {
    std::int32_t x = 0;  // in the scene's pixels
    std::int32_t y = 0;
};

class press_queue {
public:
    static constexpr int kCapacity = 64;

    // Queues a press; false when the queue is full and the press is refused.
    bool push(scene_press p) {
        if (count_ == kCapacity) return false;
        presses_[(first_ + count_) % kCapacity] = p;
        ++count_;
        return true;
    }

    // Takes the oldest press into `p`; false when none waits.
    bool pop(scene_press& p) {
        if (count_ == 0) return false;
        p = presses_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return true;
    }

    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    void clear() { first_ = count_ = 0; }

private:
    scene_press presses_[kCapacity];
    int first_ = 0;
    int count_ = 0;
};

}  // namespace nedor
