/*
 * Checks the text side of Util: grouped numbers, Chinese numerals, tabs, lenient float parsing and
 * labels for types and enums. The number functions run from tables of input and expected output.
 * Labels come from functions declared beside a type or from the engine's type registry, so the
 * labelled namespace holds types that supply different amounts of that information. The registry
 * is shared state, so the test that adds a module to it removes it again.
 */
#include "Lib/Base/Util/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

namespace labelled {

struct Hero {};
// Found by argument-dependent lookup through the template argument, so it has to stay in the
// namespace of Hero.
std::string_view TypeLabel(std::type_identity<Hero>) {
    return "英雄";
}
// type_identity of a derived class does not convert to that of its base, so the label of Hero is
// not inherited.
struct SubHero : Hero {};

// Unlabelled has a name but no label, to test the step from label to name.
enum class Quality { Low = 0, High = 1, Unlabelled = 2 };
std::string_view MemberName(Quality value) {
    switch (value) {
        case Quality::Low:
            return "Low";
        case Quality::High:
            return "High";
        case Quality::Unlabelled:
            return "Unlabelled";
    }
    // Reached by values that are no member, such as 9; the empty name makes the caller fall back
    // to the number.
    return {};
}
std::string_view MemberLabel(Quality value) {
    if (value == Quality::Low) return "低";
    if (value == Quality::High) return "高";
    return {};
}

// Has names but no label function, so its labels have to come from the registry.
enum class Channel { Main = 0, Side = 1 };
std::string_view MemberName(Channel value) {
    if (value == Channel::Main) return "Main";
    if (value == Channel::Side) return "Side";
    return {};
}
// The parameter only selects the overload by type. The text must equal the fullName of the
// registered enum, or the labels are not found.
std::string_view EnumFullName(Channel) {
    return "labelled.Channel";
}

// Declares no helper functions at all, so its label is the plain number.
enum class Bare { One = 1 };

}  // namespace labelled

namespace {

struct NumCase {
    int32_t num;
    const char* text;
};

// googletest finds this by argument-dependent lookup and prints the input number when a case
// fails.
void PrintTo(const NumCase& c, std::ostream* os) {
    *os << c.num;
}

class UtilGetStrNum : public testing::TestWithParam<NumCase> {};

TEST_P(UtilGetStrNum, GroupsBy亿And万) {
    EXPECT_EQ(Util::GetStrNum(GetParam().num), GetParam().text);
}

// Numbers below 100000000, negatives included, stay plain digits. From there on, 亿 counts
// 100000000 and 万 counts 10000. A 零 follows 亿 when the next non-zero group is below 1000:
// 109999999 leaves 999万9999 and gets one, while 110000000 leaves 1000万 and does not.
INSTANTIATE_TEST_SUITE_P(
    Table, UtilGetStrNum,
    testing::Values(NumCase{0, "0"}, NumCase{-5, "-5"}, NumCase{-100000000, "-100000000"},
                    NumCase{99999999, "99999999"}, NumCase{100000000, "1亿"}, NumCase{100000001, "1亿零1"},
                    NumCase{100000999, "1亿零999"}, NumCase{100001000, "1亿1000"},
                    NumCase{100010000, "1亿零1万"}, NumCase{105000000, "1亿零500万"},
                    NumCase{109999999, "1亿零999万9999"}, NumCase{110000000, "1亿1000万"},
                    NumCase{123456789, "1亿2345万6789"}, NumCase{1000000001, "10亿零1"},
                    NumCase{2147483647, "21亿4748万3647"}, NumCase{INT32_MIN, "-2147483648"}));

class UtilConvert : public testing::TestWithParam<NumCase> {};

TEST_P(UtilConvert, ChineseNumerals) {
    EXPECT_EQ(Util::Convert(GetParam().num), GetParam().text);
}

// Digits are read in groups of four: 2147483647 splits into 21亿, 4748万 and 3647. A leading ten is
// 十 and not 一十, so 110000 is 十一万. 10001 needs 零 because its lower group starts with zeros, while
// 11000 does not. INT32_MIN gives an empty text; its magnitude does not fit in an int32_t.
INSTANTIATE_TEST_SUITE_P(
    Table, UtilConvert,
    testing::Values(NumCase{0, "零"}, NumCase{1, "一"}, NumCase{10, "十"}, NumCase{11, "十一"},
                    NumCase{19, "十九"}, NumCase{20, "二十"}, NumCase{21, "二十一"}, NumCase{100, "一百"},
                    NumCase{101, "一百零一"}, NumCase{120, "一百二十"}, NumCase{1000, "一千"},
                    NumCase{1001, "一千零一"}, NumCase{1100, "一千一百"}, NumCase{-10, "负十"},
                    NumCase{-2147483647, "负二十一亿四千七百四十八万三千六百四十七"}, NumCase{10000, "一万"},
                    NumCase{10001, "一万零一"}, NumCase{10100, "一万零一百"}, NumCase{11000, "一万一千"},
                    NumCase{12345, "一万二千三百四十五"}, NumCase{20000, "二万"}, NumCase{110000, "十一万"},
                    NumCase{12345678, "一千二百三十四万五千六百七十八"}, NumCase{100010000, "一亿零一万"},
                    NumCase{123456789, "一亿二千三百四十五万六千七百八十九"},
                    NumCase{1234567890, "十二亿三千四百五十六万七千八百九十"},
                    NumCase{2147483647, "二十一亿四千七百四十八万三千六百四十七"}, NumCase{-1, "负一"},
                    NumCase{-12345, "负一万二千三百四十五"}, NumCase{INT32_MIN, ""}));

// The cases the steps leave open: a zero group before 万 or 亿, and a "一十" after the head.
INSTANTIATE_TEST_SUITE_P(ZeroGroupsAndInnerTens, UtilConvert,
                         testing::Values(NumCase{100000, "十万"}, NumCase{100000000, "一亿"},
                                         NumCase{2000000000, "二十亿"}, NumCase{1000000000, "十亿"},
                                         NumCase{100000100, "一亿零一百"}, NumCase{100001000, "一亿一千"},
                                         NumCase{-100000, "负十万"}, NumCase{110, "一百一十"},
                                         NumCase{1010, "一千零一十"}, NumCase{2019, "二千零一十九"},
                                         NumCase{10010, "一万零一十"}, NumCase{1000010000, "十亿零一万"}));

TEST(Util, Tabs) {
    EXPECT_EQ(Util::T(0), "");
    EXPECT_EQ(Util::T(3), "\t\t\t");
}

struct FloatCase {
    const char* text;
    float value;
};

// The quotes make empty text and outer spaces visible in the test output.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UtilToFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(UtilToFloat, EveryNumberStyle) {
    EXPECT_EQ(Util::ToFloat(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UtilToFloat,
    testing::Values(FloatCase{"1,234.5", 1234.5f}, FloatCase{"abc", 0.0f}, FloatCase{"", 0.0f},
                    FloatCase{"  2.5  ", 2.5f}, FloatCase{"-3", -3.0f}, FloatCase{"3-", -3.0f},
                    FloatCase{"+4", 4.0f}, FloatCase{"(5.5)", -5.5f}, FloatCase{"1e3", 1000.0f},
                    FloatCase{"1.5E-2", 0.015f}, FloatCase{"\u00a47", 7.0f}, FloatCase{".5", 0.5f},
                    FloatCase{"5.", 5.0f}, FloatCase{"1,2,3", 123.0f}, FloatCase{",5", 0.0f},
                    FloatCase{"1.2.3", 0.0f}, FloatCase{"--1", 0.0f}, FloatCase{"1e", 0.0f},
                    FloatCase{"1e999", std::numeric_limits<float>::infinity()},
                    FloatCase{"-Infinity", -std::numeric_limits<float>::infinity()},
                    FloatCase{"1e-999", 0.0f}));

TEST(Util, ToFloatNaN) {
    // NaN is unequal to everything, itself included, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(Util::ToFloat("NaN")));
}

TEST(Util, TypeLabels) {
    EXPECT_EQ(Util::GetTypeLabelText<labelled::Hero>(), "英雄");
    EXPECT_EQ(Util::GetTypeLabelText<labelled::SubHero>(), "labelled::SubHero");
    // A type_info carries no static type for the label lookup, so even Hero comes back as its type
    // name.
    EXPECT_EQ(Util::GetTypeLabelText(typeid(labelled::Hero)), "labelled::Hero");
    engine::TypeInfo registered;
    registered.name = "Sword";
    EXPECT_EQ(Util::GetTypeLabelText(registered), "Sword");
}

TEST(Util, EnumLabelsFromADeclaredFunction) {
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Quality::Low), "低");
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Quality::Unlabelled), "Unlabelled");
    // No label and no name exist for 9, so the number is the last resort.
    EXPECT_EQ(Util::GetEnumLabelText(static_cast<labelled::Quality>(9)), "9");
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Bare::One), "1");
}

TEST(Util, EnumLabelsFromTheRegistry) {
    // Before the module is registered the lookup finds no label, and the member name is used.
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Channel::Main), "Main");
    engine::CodeModule module("UtilTestLabels");
    engine::EnumInfo info;
    info.fullName = "labelled.Channel";
    // Side is registered without a label, so it must still give its name afterwards.
    info.members = {{"Main", 0, "主线"}, {"Side", 1, std::nullopt}};
    module.AddEnum(info);
    engine::TypeRegistry::Register(std::move(module));
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Channel::Main), "主线");
    EXPECT_EQ(Util::GetEnumLabelText(labelled::Channel::Side), "Side");
    EXPECT_EQ(Util::GetEnumLabelText(static_cast<labelled::Channel>(3)), "3");
    // This overload reads the given info and finds the member by name, so it needs no enum value.
    EXPECT_EQ(Util::GetEnumLabelText(info, "Main"), "主线");
    // The registry outlives this test, so without this the labels would still be there for later
    // tests.
    engine::TypeRegistry::Unregister("UtilTestLabels");
}

}  // namespace
