#pragma once

#include <ostream>
#include <string>
#include <vector>

// Numbers as text, as hosts and saved states hand them to a parameter, and
// the value each gives on a float parameter ranging 0 to 1. Exponents past
// an int's range still read as 0 or infinity (0 or 1 once clamped), whatever
// an int wrapped round would make of them: 2^32 - 1 and a long run of nines
// wrap to -1, 2^32 + 1 to 1.
struct NumberText
{
    std::string name;
    std::string text;
    float value;
};

// GoogleTest prints a case by its name rather than its bytes.
inline void PrintTo (const NumberText& number, std::ostream* out)
{
    *out << number.name;
}

inline std::vector<NumberText> numberTexts()
{
    const std::string nines (400, '9');

    return {
        {"plainFraction", "0.25", 0.25f},
        {"negativeExponent", "1e-1", 0.1f},
        {"twoDigitExponent", "2.5e-30", 2.5e-30f},
        {"exponentAfterLongRunOfZeros", "2.5e-" + std::string (40, '0') + "1", 0.25f},
        {"hugeExponent", "1e9999999999", 1.0f},
        {"hugeExponentOfNegativeNumber", "-1e9999999999", 0.0f},
        {"exponentTwoToThe32MinusOne", "1e4294967295", 1.0f},
        {"exponentTwoToThe32PlusOne", "1e4294967297", 1.0f},
        {"negativeExponentTwoToThe32PlusOne", "1e-4294967297", 0.0f},
        {"hugeNegativeExponentOfFraction", "0.5e-9999999999", 0.0f},
        {"exponentOfFourHundredNines", "1e" + nines, 1.0f},
        {"negativeExponentOfFourHundredNines", "1e-" + nines, 0.0f},
    };
}
