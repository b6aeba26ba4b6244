// The keys typed ahead, held as the PC's keyboard buffer held them: at most 15.
#pragma once

#include <array>
#include <cstddef>

#include "console/keys.h"

namespace mistero {

// Keys typed while the game is busy wait here in order, but only as many as the PC's
// keyboard buffer held: a key beyond them is dropped, so a held key or a long paste
// never queues minutes of work. The break key never comes here: it acts at once.
class KeyBuffer {
  public:
    static constexpr std::size_t Capacity = 15;

    // Keeps the key, or drops it when the buffer is full; false when dropped.
    bool Push(KeyPress key) {
        if (count_ == Capacity) return false;
        ring_[(first_ + count_) % Capacity] = key;
        ++count_;
        return true;
    }
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    // The oldest key; the buffer must not be empty.
    KeyPress Pop() {
        const KeyPress key = ring_[first_];
        first_ = (first_ + 1) % Capacity;
        --count_;
        return key;
    }

  private:
    std::array<KeyPress, Capacity> ring_{};
    std::size_t first_ = 0, count_ = 0;
};

}  // namespace mistero
