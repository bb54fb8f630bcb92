#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace gapeaks {

// An unsigned integer of 128 bits held as two 64-bit words, for the census's
// exact sums of scores and the digits of large whole numbers. 32-bit targets
// such as i386 have no built-in 128-bit integer, and one type on every target
// means the path the tests check on this machine is the path that runs
// everywhere. Like the built-in unsigned types it wraps modulo 2^128, so a
// running sum of differences, some of them negative, is exact whenever the
// sum itself is in range. Division by zero is undefined, as it is built in.
class UInt128
{
public:
    constexpr UInt128() = default;
    // Converts implicitly, as a narrower built-in unsigned integer would.
    constexpr UInt128(std::uint64_t low) : low_(low) {}

    // The whole number `value`, which must lie in [0, 2^128): exactly.
    static UInt128 FromWhole(double value)
    {
        int exponent = 0;
        const double fraction = std::frexp(value, &exponent); // in [0.5, 1), or 0
        if (exponent <= 64) {
            return UInt128(static_cast<std::uint64_t>(value));
        }
        // fraction * 2^64 is whole: the value's 53 significant bits all lie
        // at or above 2^(exponent - 53).
        return UInt128(static_cast<std::uint64_t>(std::ldexp(fraction, 64))) << (exponent - 64);
    }

    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }
    // The low 64 bits, as a cast to a narrower built-in integer gives them.
    explicit constexpr operator std::uint64_t() const { return low_; }

    friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
    // The high word first, by the order of the members.
    friend constexpr std::strong_ordering operator<=>(const UInt128&, const UInt128&) = default;

    constexpr UInt128& operator+=(const UInt128& other)
    {
        const std::uint64_t low = low_ + other.low_;
        high_ += other.high_ + (low < low_ ? 1u : 0u);
        low_ = low;
        return *this;
    }
    constexpr UInt128& operator-=(const UInt128& other)
    {
        const std::uint64_t low = low_ - other.low_;
        high_ -= other.high_ + (low > low_ ? 1u : 0u);
        low_ = low;
        return *this;
    }
    constexpr UInt128& operator*=(const UInt128& other)
    {
        UInt128 product = Multiply(low_, other.low_);
        product.high_ += high_ * other.low_ + low_ * other.high_;
        return *this = product;
    }
    constexpr UInt128& operator/=(const UInt128& divisor)
    {
        UInt128 remainder;
        Divide(*this, divisor, *this, remainder);
        return *this;
    }
    constexpr UInt128& operator%=(const UInt128& divisor)
    {
        UInt128 quotient;
        Divide(*this, divisor, quotient, *this);
        return *this;
    }
    constexpr UInt128& operator<<=(int shift)
    {
        if (shift >= 64) {
            high_ = low_ << (shift - 64);
            low_ = 0;
        } else if (shift > 0) {
            high_ = high_ << shift | low_ >> (64 - shift);
            low_ <<= shift;
        }
        return *this;
    }
    constexpr UInt128& operator>>=(int shift)
    {
        if (shift >= 64) {
            low_ = high_ >> (shift - 64);
            high_ = 0;
        } else if (shift > 0) {
            low_ = low_ >> shift | high_ << (64 - shift);
            high_ >>= shift;
        }
        return *this;
    }
    constexpr UInt128& operator|=(const UInt128& other)
    {
        high_ |= other.high_;
        low_ |= other.low_;
        return *this;
    }
    constexpr UInt128& operator&=(const UInt128& other)
    {
        high_ &= other.high_;
        low_ &= other.low_;
        return *this;
    }

    friend constexpr UInt128 operator+(UInt128 a, const UInt128& b) { return a += b; }
    friend constexpr UInt128 operator-(UInt128 a, const UInt128& b) { return a -= b; }
    friend constexpr UInt128 operator*(UInt128 a, const UInt128& b) { return a *= b; }
    friend constexpr UInt128 operator/(UInt128 a, const UInt128& b) { return a /= b; }
    friend constexpr UInt128 operator%(UInt128 a, const UInt128& b) { return a %= b; }
    friend constexpr UInt128 operator<<(UInt128 a, int shift) { return a <<= shift; }
    friend constexpr UInt128 operator>>(UInt128 a, int shift) { return a >>= shift; }
    friend constexpr UInt128 operator|(UInt128 a, const UInt128& b) { return a |= b; }
    friend constexpr UInt128 operator&(UInt128 a, const UInt128& b) { return a &= b; }

private:
    constexpr UInt128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    // The full product of two 64-bit words, from their 32-bit halves.
    static constexpr UInt128 Multiply(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t Half = 0xffff'ffffu;
        const std::uint64_t lowLow = (a & Half) * (b & Half);
        const std::uint64_t highLow = (a >> 32) * (b & Half);
        const std::uint64_t lowHigh = (a & Half) * (b >> 32);
        const std::uint64_t highHigh = (a >> 32) * (b >> 32);
        // The middle column: at most three times 2^32 - 1, no carry lost.
        const std::uint64_t middle = (lowLow >> 32) + (highLow & Half) + (lowHigh & Half);
        return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                middle << 32 | (lowLow & Half)};
    }

    // quotient and remainder may be the dividend itself.
    static constexpr void Divide(UInt128 dividend, const UInt128& divisor, UInt128& quotient,
                                 UInt128& remainder)
    {
        if (divisor.high_ == 0 && divisor.low_ <= 0xffff'ffffu) {
            // Schoolbook division by a single 32-bit digit, each step a
            // 64-bit division whose remainder stays below the divisor: the
            // census's means (up to 2^32 - 1 runs) and decimal digits.
            const std::uint64_t d = divisor.low_;
            std::uint64_t digits[4] = {dividend.high_ >> 32, dividend.high_ & 0xffff'ffffu,
                                       dividend.low_ >> 32, dividend.low_ & 0xffff'ffffu};
            std::uint64_t rest = 0;
            for (std::uint64_t& digit : digits) {
                const std::uint64_t part = rest << 32 | digit;
                digit = part / d;
                rest = part % d;
            }
            quotient = {digits[0] << 32 | digits[1], digits[2] << 32 | digits[3]};
            remainder = rest;
            return;
        }
        // One bit at a time, for the rare wide divisor. Before each
        // doubling the remainder is at most the dividend's bits above the
        // current one, below 2^127, so it cannot pass 2^128.
        UInt128 q;
        UInt128 r;
        for (int bit = 127; bit >= 0; --bit) {
            r <<= 1;
            r.low_ |= (dividend >> bit).low_ & 1u;
            if (r >= divisor) {
                r -= divisor;
                q |= UInt128(1) << bit;
            }
        }
        quotient = q;
        remainder = r;
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

} // namespace gapeaks
