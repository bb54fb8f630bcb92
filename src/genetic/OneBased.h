#pragma once

#include <array>
#include <cstddef>

namespace gapeaks {

// A fixed-size table indexed from 1, as chromosome numbers, gene numbers and
// rank positions are: table[1] is the first entry, table[N] the last.
template <class T, int N> class OneBased
{
    static_assert(N > 0);

public:
    constexpr T& operator[](int i) { return items_[static_cast<std::size_t>(i - 1)]; }
    constexpr const T& operator[](int i) const { return items_[static_cast<std::size_t>(i - 1)]; }

    static constexpr int size() { return N; }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

    friend constexpr bool operator==(const OneBased&, const OneBased&) = default;

private:
    std::array<T, static_cast<std::size_t>(N)> items_{};
};

} // namespace gapeaks
