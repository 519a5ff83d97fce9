// The composite formatter ("{0,-8:F2}") and the standard numeric formats behind StringUtility::Format.
#include "Lib/Base/Helper/StringUtility.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/engine/Exceptions.h"
#include "platform/engine/LateThreadLocal.h"
#include "platform/engine/Utf.h"

namespace {

// Expands composite format strings and turns numbers into text. FormatInto copies literal text,
// hands each item's format string to the append callback of its argument, and pads the result
// afterwards. For most numeric formats the value becomes a Decimal, is rounded, and is laid out by
// AppendLayout. That Decimal is a single scratch object per thread, so a reference to it holds
// only until the next number is built on the same thread. Malformed formats throw FormatException,
// and by then earlier parts may already be in the output.
constexpr int kMaxPrecision = 999;
// This limit and kMaxWidth are exclusive, while kMaxPrecision is inclusive. The parsers test after
// every digit, so the running int stays below ten million and cannot overflow.
constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;

// A decimal number as the formatters see it: 0.d1d2d3... × 10^scale, no leading zeros in digits; zero
// has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Position of the decimal point counted from the start of digits: 123.4 is "1234" with scale
    // 3, and 0.05 is "5" with scale -1.
    int scale = 0;
};

void StripLeadingZeros(Decimal& number) {
    std::size_t zeros = 0;
    while (zeros < number.digits.size() && number.digits[zeros] == '0') ++zeros;
    number.digits.erase(0, zeros);
    // Each zero removed from the front moves the point one place: "0.05" arrives as "005" with
    // scale 1 and becomes "5" with scale -1.
    number.scale -= static_cast<int>(zeros);
    if (number.digits.empty()) number.scale = 0;
}

struct ScratchNumber {
    // As large as the buffer in FloatDecimal, so the digits of a float fit without the string
    // growing.
    ScratchNumber() { number.digits.reserve(1400); }
    Decimal number;
};

// One reused number per thread, so formatting allocates nothing but its result; it outlives the thread's
// thread_local objects, whose destructors may still format.
Decimal& ScratchDecimal() {
    // The fields are reset on every call, which wipes the number handed out before. Two Decimals
    // from this function can therefore never be in use together on one thread.
    Decimal& scratch = engine::LateThreadLocal<ScratchNumber>::Get().number;
    scratch.negative = false;
    scratch.digits.clear();
    scratch.scale = 0;
    return scratch;
}

Decimal& FromUnsigned(uint64_t magnitude, bool negative) {
    Decimal& number = ScratchDecimal();
    number.negative = negative;
    // The largest 64-bit value has 20 digits, so 24 characters are enough and the conversion
    // cannot fail.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    number.digits.assign(buffer.data(), result.ptr);
    // An integer has all its digits before the point: 1500 becomes "1500" with scale 4. Zero is
    // written as "0" and then stripped to no digits.
    number.scale = static_cast<int>(number.digits.size());
    StripLeadingZeros(number);
    return number;
}

// The scale stays as it is, because zeros at the end of a fraction 0.d1d2... do not change its
// value. Only a number left without digits gets its scale reset.
void StripTrailingZeros(Decimal& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    if (number.digits.empty()) number.scale = 0;
}

// Keeps `count` significant digits, a half rounding away from zero (the rule for exact values).
void RoundSignificant(Decimal& number, int count) {
    if (count < 0) count = 0;
    if (static_cast<std::size_t>(count) >= number.digits.size()) {
        StripTrailingZeros(number);
        return;
    }
    // The first dropped digit decides alone. That is enough because the digits are exact, so
    // whatever follows a 5 can only make the value larger than a half.
    const bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
    number.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[static_cast<std::size_t>(i)];
        } else {
            // The carry ran through every kept digit. Rounding 999 to two digits turns "99" into
            // "00", then "100" with scale 4, and stripping leaves "1" with scale 4, which is 1000.
            number.digits.insert(number.digits.begin(), '1');
            ++number.scale;
        }
    }
    StripTrailingZeros(number);
}

// Reads the text of std::to_chars (fixed "-12.340" or scientific "-1.234e+05") into a Decimal.
Decimal& FromChars(std::string_view text) {
    Decimal& number = ScratchDecimal();
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        // from_chars does not accept a leading plus sign, which to_chars writes in exponents such
        // as "e+05".
        if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
        std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view integerPart = mantissa.substr(0, point);
    number.digits.assign(integerPart);
    if (point != std::string_view::npos) number.digits.append(mantissa.substr(point + 1));
    // For "1.234e+05" the integer part has one digit, so the scale is 1 + 5 = 6, and 0.1234 × 10^6
    // is 123400.
    number.scale = static_cast<int>(integerPart.size()) + exponent;
    StripLeadingZeros(number);
    return number;
}

template <class F>
Decimal& FloatDecimal(F value, std::chars_format mode, int precision) {
    // Room for the longest request: a sign, the 309 integer digits of the largest double, a point
    // and 1001 decimals (precision 999 plus the two that P adds) make 1312 characters.
    std::array<char, 1400> buffer;
    // A negative precision selects the shortest text that reads back as the same value of type F,
    // so a float must not be widened to double before it gets here.
    const auto result =
        precision < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, mode)
                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, mode, precision);
    return FromChars(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// Positions outside the stored digits read as zero on both sides. With 0.05 ("5", scale -1) the
// first decimal asks for index -1 and gets '0', the second asks for index 0 and gets '5'.
char DigitAt(const Decimal& number, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= number.digits.size()) return '0';
    return number.digits[static_cast<std::size_t>(index)];
}

// Fixed-point layout of an already rounded number, without its sign.
void AppendFixedBody(std::string& out, const Decimal& number, int decimals, bool grouped) {
    if (number.scale <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < number.scale; ++i) {
            // A comma goes where the number of integer digits still to come is a multiple of
            // three: 1234567 gets one before index 1 and one before index 4.
            if (grouped && i > 0 && (number.scale - i) % 3 == 0) out.push_back(',');
            out.push_back(DigitAt(number, i));
        }
    }
    if (decimals <= 0) return;
    out.push_back('.');
    for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(number, number.scale + k));
}

// minDigits pads the exponent and never cuts it, so with a minimum of 2 an exponent of 5 prints as
// "05" and one of 300 stays "300".
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out.push_back(expChar);
    out.push_back(exponent < 0 ? '-' : '+');
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out.push_back('0');
    out.append(digits);
}

// d.ddd E+xxx with exactly `decimals` digits after the point.
void AppendScientificBody(std::string& out, const Decimal& number, int decimals, char expChar) {
    out.push_back(DigitAt(number, 0));
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 1; k <= decimals; ++k) out.push_back(DigitAt(number, k));
    }
    // The scale counts from 0.d1 while this layout starts at d1, so the exponent is one less:
    // 12345 has scale 5 and prints E+004. Zero has no digits and would otherwise show an exponent
    // of -1.
    AppendExponent(out, number.digits.empty() ? 0 : number.scale - 1, expChar, 3);
}

// The general layout: fixed unless the exponent reaches maxDigits or falls below -5; no trailing zeros.
void AppendGeneralBody(std::string& out, const Decimal& number, int maxDigits, char expChar) {
    if (number.digits.empty()) {
        out.push_back('0');
        return;
    }
    const int count = static_cast<int>(number.digits.size());
    // The printed exponent is scale - 1. So 0.0001 (scale -3) stays fixed, while 0.00001 (scale
    // -4) prints as 1E-05.
    if (number.scale > maxDigits || number.scale < -3) {
        out.push_back(number.digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(number.digits, 1, std::string::npos);
        }
        AppendExponent(out, number.scale - 1, expChar, 2);
        return;
    }
    if (number.scale <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-number.scale), '0');
        out.append(number.digits);
        return;
    }
    // The integer part may be longer than the stored digits, as for 1500 kept as "15" with scale
    // 4; DigitAt supplies the missing zeros.
    for (int i = 0; i < number.scale; ++i) out.push_back(DigitAt(number, i));
    if (count > number.scale) {
        out.push_back('.');
        out.append(number.digits, static_cast<std::size_t>(number.scale), std::string::npos);
    }
}

struct StandardFormat {
    char letter = 'G';
    int precision = -1;  // none given
};

[[noreturn]] void ThrowBadSpecifier(std::string_view formatString, std::string_view reason) {
    throw engine::FormatException("Format specifier \"" + std::string(formatString) +
                                  "\" is invalid: " + std::string(reason) + ".");
}

StandardFormat ParseStandard(std::string_view formatString) {
    StandardFormat format;
    // An empty format string means G without a precision.
    if (formatString.empty()) return format;
    const char letter = formatString.front();
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        ThrowBadSpecifier(formatString, "a numeric format is a letter and an optional precision");
    }
    format.letter = letter;
    const std::string_view digits = formatString.substr(1);
    if (digits.empty()) return format;
    int precision = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') ThrowBadSpecifier(formatString, "the precision is not a decimal number");
        precision = precision * 10 + (c - '0');
        // Tested inside the loop, so a long run of digits throws before the int can overflow.
        if (precision > kMaxPrecision) ThrowBadSpecifier(formatString, "the precision is above 999");
    }
    format.precision = precision;
    return format;
}

// Handles ASCII only and ignores the locale. It serves format letters and hexadecimal digits
// alike.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Lays out a number with its sign for the letters shared by integers and floats.
void AppendLayout(std::string& out, const Decimal& number, char upper, int decimals, char expChar,
                  int generalDigits) {
    switch (upper) {
        case 'F':
        case 'N':
            // The sign follows the flag and not the digits, so -0.001 under F2 prints "-0.00".
            if (number.negative) out.push_back('-');
            AppendFixedBody(out, number, decimals, upper == 'N');
            return;
        case 'E':
            if (number.negative) out.push_back('-');
            AppendScientificBody(out, number, decimals, expChar);
            return;
        case 'G':
            if (number.negative) out.push_back('-');
            AppendGeneralBody(out, number, generalDigits, expChar);
            return;
        // The caller must already have multiplied by 100 by adding 2 to the scale; this case only
        // lays out the digits and adds the sign.
        case 'P':
            if (number.negative) out.push_back('-');
            AppendFixedBody(out, number, decimals, true);
            out.append(" %");
            return;
        case 'C':
            // A negative currency amount is put in parentheses and gets no minus sign.
            if (number.negative) out.push_back('(');
            out.append("\u00a4");
            AppendFixedBody(out, number, decimals, true);
            if (number.negative) out.push_back(')');
            return;
        default:
            return;
    }
}

int DefaultDecimals(char upper) {
    return upper == 'E' ? 6 : 2;
}

template <class F>
void AppendFloating(std::string& out, F value, std::string_view formatString, int defaultGeneralDigits) {
    const StandardFormat format = ParseStandard(formatString);
    const char upper = Upper(format.letter);
    if (upper == 'D' || upper == 'X') ThrowBadSpecifier(formatString, "it applies to integers only");
    if (upper != 'F' && upper != 'N' && upper != 'E' && upper != 'G' && upper != 'P' && upper != 'C' &&
        upper != 'R') {
        ThrowBadSpecifier(formatString, "unknown format letter");
    }
    // Checked after the format letter, so an invalid specifier throws even when the value is NaN
    // or infinite. Beyond this point the value is finite.
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    // ParseStandard lets only ASCII letters through, and there the lower-case ones come after the
    // upper-case ones, so this comparison tells the case.
    const char expChar = format.letter >= 'a' ? 'e' : 'E';
    const int decimals = format.precision < 0 ? DefaultDecimals(upper) : format.precision;
    switch (upper) {
        case 'F':
        case 'N':
        case 'C':
            AppendLayout(out, FloatDecimal(value, std::chars_format::fixed, decimals), upper, decimals,
                         expChar, 0);
            return;
        case 'P': {
            // Two extra decimals are requested because the shift by 100 moves them in front of the
            // point. For 0.125 under P1 three decimals are produced, the scale goes from 0 to 2,
            // and "12.5 %" comes out.
            Decimal& number = FloatDecimal(value, std::chars_format::fixed, decimals + 2);
            // Zero must keep scale 0, or the integer part would print as "00".
            if (!number.digits.empty()) number.scale += 2;
            AppendLayout(out, number, upper, decimals, expChar, 0);
            return;
        }
        case 'E':
            AppendLayout(out, FloatDecimal(value, std::chars_format::scientific, decimals), upper, decimals,
                         expChar, 0);
            return;
        default:
            break;
    }
    // G, R and the text form.
    if (upper == 'G' && format.precision > 0) {
        // The scientific form has one digit before the point, hence precision - 1. Under G3,
        // 1234.5 gives "123" with scale 4, which exceeds 3, so it prints as 1.23E+03.
        Decimal& number = FloatDecimal(value, std::chars_format::scientific, format.precision - 1);
        StripTrailingZeros(number);
        AppendLayout(out, number, 'G', 0, expChar, format.precision);
        return;
    }
    Decimal& number = FloatDecimal(value, std::chars_format::scientific, -1);
    StripTrailingZeros(number);
    // The default acts as a floor for the switch to an exponent. With 15, the double 1e14 (scale
    // 15) prints all its digits, while 1e15 (scale 16) prints as 1E+15.
    const int digits = std::max(static_cast<int>(number.digits.size()), defaultGeneralDigits);
    AppendLayout(out, number, 'G', 0, upper == 'R' || upper == 'G' ? expChar : 'E', digits);
}

void AppendInteger(std::string& out, uint64_t magnitude, bool negative, std::string_view formatString,
                   uint64_t twosComplement) {
    // Plain decimal output needs no Decimal, so the most common case skips the scratch number.
    if (formatString.empty()) {
        std::array<char, 24> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
        if (negative) out.push_back('-');
        out.append(buffer.data(), result.ptr);
        return;
    }
    const StandardFormat format = ParseStandard(formatString);
    const char upper = Upper(format.letter);
    switch (upper) {
        case 'D': {
            std::array<char, 24> buffer{};
            const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
            const int length = static_cast<int>(result.ptr - buffer.data());
            if (negative) out.push_back('-');
            // The precision counts digits without the sign: -42 under D5 prints "-00042".
            if (format.precision > length)
                out.append(static_cast<std::size_t>(format.precision - length), '0');
            out.append(buffer.data(), result.ptr);
            return;
        }
        case 'X': {
            std::array<char, 24> buffer{};
            const auto result =
                std::to_chars(buffer.data(), buffer.data() + buffer.size(), twosComplement, 16);
            const int length = static_cast<int>(result.ptr - buffer.data());
            if (format.precision > length)
                out.append(static_cast<std::size_t>(format.precision - length), '0');
            for (const char* p = buffer.data(); p != result.ptr; ++p) {
                // to_chars writes hexadecimal digits in lower case, so only X has to raise them.
                out.push_back(format.letter == 'X' ? Upper(*p) : *p);
            }
            return;
        }
        case 'F':
        case 'N':
        case 'C':
        case 'P':
        case 'E':
        case 'G':
            break;
        default:
            ThrowBadSpecifier(formatString, "unknown format letter for an integer");
    }
    Decimal& number = FromUnsigned(magnitude, negative);
    const char expChar = format.letter >= 'a' ? 'e' : 'E';
    const int decimals = format.precision < 0 ? DefaultDecimals(upper) : format.precision;
    if (upper == 'P' && !number.digits.empty()) number.scale += 2;
    // Only E and G with a precision can drop digits of an integer. The fixed layouts show all of
    // them, so they need no rounding.
    if (upper == 'E') RoundSignificant(number, decimals + 1);
    int generalDigits = static_cast<int>(number.digits.size());
    if (upper == 'G') {
        // Setting the limit to the number's own scale keeps G without a precision in fixed layout
        // at any size.
        generalDigits = std::max(number.scale, 1);
        if (format.precision > 0) {
            // Rounding may raise the scale, and the layout is chosen from the rounded number: 999
            // under G2 becomes "1" with scale 4, above the limit of 2, and prints as 1E+03.
            RoundSignificant(number, format.precision);
            generalDigits = format.precision;
        }
    }
    AppendLayout(out, number, upper, decimals, expChar, generalDigits);
}

[[noreturn]] void ThrowBadFormat(std::string_view format, std::size_t position, std::string_view reason) {
    throw engine::FormatException("Input string \"" + std::string(format) +
                                  "\" was not in a correct format at "
                                  "position " +
                                  std::to_string(position) + ": " + std::string(reason) + ".");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipSpaces(std::string_view format, std::size_t& i) {
    while (i < format.size() && format[i] == ' ') ++i;
}

void FormatInto(std::string& out, std::string_view format, std::span<const StringUtility::FormatArg> args) {
    std::size_t i = 0;
    const std::size_t size = format.size();
    while (i < size) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < size && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            ThrowBadFormat(format, i, "a \"}\" without its \"{\" (write \"}}\" for a brace)");
        }
        if (c != '{') {
            // Copies everything up to the next brace at once. The current character is no brace,
            // so at least one character is consumed and the loop moves on.
            const std::size_t next = format.find_first_of("{}", i);
            const std::size_t end = next == std::string_view::npos ? size : next;
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < size && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // Remembers where the opening brace stands, so that errors found later in the item can
        // point to its beginning.
        const std::size_t start = i;
        ++i;
        if (i >= size || !IsDigit(format[i]))
            ThrowBadFormat(format, start, "a format item begins with an index");
        int index = 0;
        while (i < size && IsDigit(format[i])) {
            index = index * 10 + (format[i] - '0');
            if (index >= kMaxIndex) ThrowBadFormat(format, start, "the index is too large");
            ++i;
        }
        SkipSpaces(format, i);
        int width = 0;
        bool leftAlign = false;
        if (i < size && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            if (i < size && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= size || !IsDigit(format[i]))
                ThrowBadFormat(format, start, "the alignment is not a number");
            while (i < size && IsDigit(format[i])) {
                width = width * 10 + (format[i] - '0');
                if (width >= kMaxWidth) ThrowBadFormat(format, start, "the alignment is too large");
                ++i;
            }
            SkipSpaces(format, i);
        }
        std::string_view formatString;
        if (i < size && format[i] == ':') {
            ++i;
            const std::size_t specStart = i;
            // The format string ends at the first closing brace, so a doubled "}}" is no escape in
            // here.
            while (i < size && format[i] != '}') {
                if (format[i] == '{') ThrowBadFormat(format, i, "a \"{\" inside a format string");
                ++i;
            }
            formatString = format.substr(specStart, i - specStart);
        }
        if (i >= size || format[i] != '}')
            ThrowBadFormat(format, start, "the format item is not closed by \"}\"");
        ++i;
        // Tested only once the whole item has been parsed, so a syntax error in the item is
        // reported before an index that is out of range.
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw engine::FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument list: format item " +
                std::to_string(index) + " with " + std::to_string(args.size()) + " argument(s) in \"" +
                std::string(format) + "\".");
        }
        // The callback writes straight into out, and this offset is how its text is found again
        // for padding. It must therefore only append and leave earlier text alone.
        const std::size_t itemStart = out.size();
        args[static_cast<std::size_t>(index)].append(out, args[static_cast<std::size_t>(index)].value,
                                                     formatString);
        if (width == 0) continue;
        // The width counts UTF-16 units and not bytes: "é" takes two bytes but counts as one, and
        // a character beyond U+FFFF counts as two.
        const std::size_t itemLength = engine::utf::Utf16Length(std::string_view(out).substr(itemStart));
        if (static_cast<std::size_t>(width) > itemLength) {
            const std::size_t pad = static_cast<std::size_t>(width) - itemLength;
            if (leftAlign) {
                out.append(pad, ' ');
            } else {
                // Right alignment puts the spaces before text already written: "abc" with width 6
                // gets three of them, inserted at itemStart.
                out.insert(itemStart, pad, ' ');
            }
        }
    }
}

}  // namespace

std::string StringUtility::FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    if (format.empty()) throw engine::ArgumentNullException("Value cannot be null.");
    Builder builder;
    std::string& text = builder.text();
    FormatInto(text, format, args);
    return std::string(text);
}

void StringUtility::AppendSigned(std::string& out, int64_t value, std::string_view formatString,
                                 int byteWidth) {
    // The magnitude in unsigned arithmetic, so the smallest value has one too.
    const uint64_t bits = static_cast<uint64_t>(value);
    const bool negative = value < 0;
    // Negating the signed value would overflow for the smallest int64_t; here its magnitude comes
    // out as 2^63.
    const uint64_t magnitude = negative ? (~bits + 1u) : bits;
    // Keeps only the bytes of the original type, because widening to 64 bits copied the sign
    // upwards: -1 with byteWidth 4 prints FFFFFFFF under X. Eight bytes need their own branch,
    // since shifting a 64-bit value by 64 is undefined.
    const uint64_t mask =
        byteWidth >= 8 ? std::numeric_limits<uint64_t>::max() : ((uint64_t{1} << (8 * byteWidth)) - 1u);
    AppendInteger(out, magnitude, negative, formatString, bits & mask);
}

void StringUtility::AppendUnsigned(std::string& out, uint64_t value, std::string_view formatString) {
    // An unsigned value has no sign bits to mask away, so it serves as both the magnitude and the
    // bit pattern.
    AppendInteger(out, value, false, formatString, value);
}

void StringUtility::AppendDouble(std::string& out, double value, std::string_view formatString) {
    AppendFloating(out, value, formatString, 15);
}

void StringUtility::AppendFloat(std::string& out, float value, std::string_view formatString) {
    // The value stays a float all the way to to_chars, so 0.1f prints as 0.1 and not with the
    // extra digits its double form would show.
    AppendFloating(out, value, formatString, 7);
}
