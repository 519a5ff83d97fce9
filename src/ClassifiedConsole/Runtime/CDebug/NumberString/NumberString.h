#pragma once

#include <cstdint>

// The decimal characters of an integer, read one at a time so that writing a number builds no string.
// Position 0 is the least significant digit; a negative value holds "-" at position Length() - 1.
struct NumberString {
    static constexpr char intMaxArray[10] = {'2', '1', '4', '7', '4', '8', '3', '6', '4', '7'};
    static constexpr char intMinArray[10] = {'2', '1', '4', '7', '4', '8', '3', '6', '4', '8'};

    explicit NumberString(int64_t number);

    int64_t Number;
    bool Nagetive;
    bool intMin;
    bool intMax;

    // Number of characters, sign included; computed on first use.
    int32_t Length() const;
    // The character at position index; raises engine::IndexOutOfRangeException outside 0..Length()-1.
    char operator[](int32_t index) const;

private:
    mutable int32_t _Length = -1;
};
