// Arrays indexed from 1, as every list of the game is.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace mistero {

// Shifts each index down by one onto a plain std::array, so index 1 is items_[0] and index N the
// last element. The asserts vanish under NDEBUG, so callers must keep to 1..N; a range-for starts
// at index 1.
template <typename T, std::size_t N>
class OneBased {
  public:
    constexpr T& operator[](std::size_t i) {
        assert(i >= 1 && i <= N);
        return items_[i - 1];
    }
    constexpr const T& operator[](std::size_t i) const {
        assert(i >= 1 && i <= N);
        return items_[i - 1];
    }
    static constexpr std::size_t Size() { return N; }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

  private:
    std::array<T, N> items_{};
};

}  // namespace mistero
