// The hand-over of timed tone changes from the game thread to the audio callback: a fixed,
// lock-free single-producer single-consumer ring, and an epoch that voids what it holds at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/millis.h"

namespace mistero {

// A tone change: hz from the moment at on (0 = off), posted in the given epoch.
struct ToneEvent {
    Millis at;
    int hz;
    std::uint32_t epoch;
};

// The game thread posts (Post, Hush); the audio callback reads (Front, Pop, Epoch, Acknowledge).
// Nothing here allocates or locks, so the callback can never wait on the game.
class ToneQueue {
  public:
    static constexpr std::size_t Capacity = 1024;

    // Game thread: the tone hz (0 = off) from the moment at on. When the ring is full (the audio
    // side is not running), the change is not lost: a new epoch starts with that tone in force.
    void Post(int hz, Millis at) {
        const std::uint32_t epoch = epoch_.load(std::memory_order_relaxed);
        if (!TryPush(ToneEvent{at, hz, epoch})) StartEpoch(hz);
    }
    // Game thread: voids every change posted so far and asks for silence at once. Returns the
    // epoch to wait for with Acknowledged.
    std::uint32_t Hush() { return StartEpoch(0); }
    // Game thread: true once the audio side has put the given epoch (or a later one) in force.
    bool Acknowledged(std::uint32_t epoch) const {
        return static_cast<std::int32_t>(acknowledged_.load(std::memory_order_acquire) - epoch) >=
               0;
    }

    // Audio thread: the oldest change not yet taken, or nullptr.
    const ToneEvent* Front() const {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return nullptr;
        return &ring_[tail % Capacity];
    }
    // Audio thread: takes the change that Front showed.
    void Pop() {
        tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    // Audio thread: the current epoch and the tone it puts in force.
    std::uint32_t Epoch() const { return epoch_.load(std::memory_order_acquire); }
    int EpochTone() const { return epochTone_.load(std::memory_order_relaxed); }
    // Audio thread: the epoch now in force.
    void Acknowledge(std::uint32_t epoch) { acknowledged_.store(epoch, std::memory_order_release); }

  private:
    bool TryPush(const ToneEvent& event) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
        ring_[head % Capacity] = event;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    std::uint32_t StartEpoch(int hz) {
        epochTone_.store(hz, std::memory_order_relaxed);
        const std::uint32_t epoch = epoch_.load(std::memory_order_relaxed) + 1;
        epoch_.store(epoch, std::memory_order_release);
        return epoch;
    }

    std::array<ToneEvent, Capacity> ring_{};
    alignas(64) std::atomic<std::size_t> head_{0};  // written by the game thread
    alignas(64) std::atomic<std::size_t> tail_{0};  // written by the audio thread
    alignas(64) std::atomic<std::uint32_t> epoch_{0};
    std::atomic<int> epochTone_{0};
    alignas(64) std::atomic<std::uint32_t> acknowledged_{0};
};

}  // namespace mistero
