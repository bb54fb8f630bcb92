#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace gapeaks {

namespace detail {

inline constexpr std::size_t LcgStates = 1024;

// Writes the LcgStates states that follow `from` into `states`.
void FillLcgStates(std::uint32_t from, std::uint32_t* states);

} // namespace detail

// The program's one random source: a 32-bit state advanced as
// state * 134775813 + 1 (mod 2^32), scaled to [0, n) by the upper half of the
// 64-bit product of the new state and n. Equal seeds give equal runs.
//
// Each state depends on the one before, so drawing one at a time waits for a
// multiplication per draw. The generator instead computes the states ahead in
// a block, s[k] = A^(k+1) s + C_k (mod 2^32) from the latest state s: those
// multiplications are independent of each other. The draws and State() are
// exactly those of the one-at-a-time recurrence.
class LinearCongruential
{
public:
    explicit LinearCongruential(std::uint32_t seed = 0) { Seed(seed); }

    void Seed(std::uint32_t seed) { Fill(seed); }

    // The state after the latest draw: the seed before the first.
    std::uint32_t State() const { return next_ == 0 ? base_ : states_[next_ - 1]; }

    // An integer from 0 to n - 1, for n from 1 to 2^31 - 1.
    std::int32_t RandomInt(std::int32_t n)
    {
        if (next_ == states_.size()) {
            Fill(State());
        }
        return Scale(states_[next_++], n);
    }

    // Up to Count draws straight from the block, without a refill check or a
    // call each; the search takes a whole step's draws this way.
    template <std::size_t Count> class Draws
    {
    public:
        Draws(const Draws&) = delete;
        Draws& operator=(const Draws&) = delete;
        ~Draws() { owner_.next_ += taken_; }

        std::int32_t Int(std::int32_t n)
        {
            assert(taken_ < Count && "more draws than reserved");
            return Scale(owner_.states_[owner_.next_ + taken_++], n);
        }

        // A draw taken only when `take` is true; else no draw at all, and 0.
        // No branch: the next state is read either way and kept only when
        // taken, which matters where `take` is itself a fresh coin toss.
        std::int32_t IntIf(bool take, std::int32_t n)
        {
            assert(taken_ < Count && "more draws than reserved");
            const std::uint32_t state = owner_.states_[owner_.next_ + taken_];
            taken_ += take ? 1 : 0;
            return Scale(state, n) & -static_cast<std::int32_t>(take);
        }

    private:
        friend class LinearCongruential;
        explicit Draws(LinearCongruential& owner) : owner_(owner) {}

        LinearCongruential& owner_;
        std::size_t taken_ = 0;
    };

    // Makes room for Count draws: the block is refilled first when fewer
    // states than that are left in it. A refill drops the states left unread,
    // so Count is held to half the block: at least half of every block's
    // states are then drawn before it is computed anew.
    template <std::size_t Count> Draws<Count> Reserve()
    {
        static_assert(Count > 0 && Count <= detail::LcgStates / 2,
                      "a reservation may take at most half the block of states");
        if (states_.size() - next_ < Count) {
            Fill(State());
        }
        return Draws<Count>(*this);
    }

private:
    static std::int32_t Scale(std::uint32_t state, std::int32_t n)
    {
        return static_cast<std::int32_t>(
            (static_cast<std::uint64_t>(state) * static_cast<std::uint32_t>(n)) >> 32);
    }

    // The states that follow `from`; the draws start on them.
    void Fill(std::uint32_t from)
    {
        base_ = from;
        detail::FillLcgStates(from, states_.data());
        next_ = 0;
    }

    std::array<std::uint32_t, detail::LcgStates> states_;
    std::uint32_t base_ = 0;
    std::size_t next_ = 0;
};

} // namespace gapeaks
