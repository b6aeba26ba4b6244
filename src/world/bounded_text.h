// Texts with a fixed maximum length: storing a longer text keeps its first characters.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace mistero {

// Keeps up to N characters inside the object, with a separate length and no terminating zero.
// Every change keeps length_ at N or below, and readers go through View, which covers just the
// characters in use.
template <std::size_t N>
class BoundedText {
  public:
    constexpr BoundedText() = default;
    constexpr BoundedText(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely

    constexpr BoundedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    constexpr void Assign(std::string_view text) {
        // Taking the smaller length keeps the copy inside chars_: with N = 2, "ABC" is stored as
        // "AB".
        length_ = std::min(text.size(), N);
        std::copy_n(text.begin(), length_, chars_.begin());
    }
    constexpr void Append(char c) {
        // A full text stays as it is; the extra character is dropped.
        if (length_ < N) chars_[length_++] = c;
    }
    constexpr void Clear() { length_ = 0; }

    // The view points into this object, so it must not outlive it.
    constexpr std::string_view View() const { return {chars_.data(), length_}; }
    constexpr operator std::string_view() const { return View(); }  // NOLINT
    constexpr bool Empty() const { return length_ == 0; }
    constexpr std::size_t Length() const { return length_; }
    // The index must be below N; from Length() on it reads leftovers, as Clear resets the length
    // alone.
    constexpr char operator[](std::size_t i) const { return chars_[i]; }

    friend constexpr bool operator==(const BoundedText& a, const BoundedText& b) {
        return a.View() == b.View();
    }
    friend constexpr bool operator==(const BoundedText& a, std::string_view b) {
        return a.View() == b;
    }

    static constexpr std::size_t Capacity = N;

  private:
    std::array<char, N> chars_{};
    std::size_t length_ = 0;
};

}  // namespace mistero
