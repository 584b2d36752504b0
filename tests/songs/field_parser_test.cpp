/*
 * Tests for ScanFields, which reads integers from narrow or UTF-16 text by a scanf-like format and
 * returns how many it stored. Each table row runs on the narrow text and again on the same text
 * widened one char per unit. Both runs must give the same count and values. ScanAllFields is
 * checked as a yes/no form of the same reading.
 */
#include "songs/field_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct ScanCase {
    const char* text;
    const char* format;
    int read;
    std::vector<std::int32_t> values;
};

void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" with " << c.format;
}

class ScanFieldsTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanFieldsTest, ReadsAsScanfWould)
{
    const ScanCase& c = GetParam();
    // Prefilled with -7 so that a slot written by mistake shows up. Only the first c.values.size()
    // entries are compared.
    std::int32_t values[4] = {-7, -7, -7, -7};
    EXPECT_EQ(ScanFields(std::string_view(c.text), c.format, values), c.read);
    for (std::size_t k = 0; k < c.values.size(); ++k)
        EXPECT_EQ(values[k], c.values[k]) << "value " << k;

    // The UTF-16 form reads the same.
    std::u16string wide;
    // Each byte is widened unchanged, which reads correctly because every text in the table is
    // ASCII.
    for (const char* p = c.text; *p; ++p)
        wide.push_back(static_cast<char16_t>(*p));
    std::int32_t wideValues[4] = {};
    EXPECT_EQ(ScanFields(std::u16string_view(wide), c.format, wideValues), c.read);
    for (std::size_t k = 0; k < c.values.size(); ++k)
        EXPECT_EQ(wideValues[k], c.values[k]) << "wide value " << k;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Rows to note: %1d takes one digit after skipping blanks but accepts no sign. A %d past the
// 32-bit range is stored clamped to kMax or kMin. In "12" with "%d %d" the first %d consumes both
// digits, leaving nothing for the second.
INSTANTIATE_TEST_SUITE_P(
    Formats, ScanFieldsTest,
    testing::Values(
        ScanCase{"01:02.34", "%d:%d.%1d%1d", 4, {1, 2, 3, 4}},
        ScanCase{"01:02.345", "%d:%d.%1d%1d", 4, {1, 2, 3, 4}},  // the rest is not looked at
        ScanCase{"01:02.3", "%d:%d.%1d%1d", 3, {1, 2, 3}},
        ScanCase{"01:02", "%d:%d.%1d%1d", 2, {1, 2}},
        ScanCase{"01:02", "%d:%d", 2, {1, 2}},
        ScanCase{"1.5", "%d:%d", 1, {1}},
        ScanCase{"x", "%d", 0, {}},
        ScanCase{"", "%d", 0, {}},
        ScanCase{" \t-500", "%d", 1, {-500}},
        ScanCase{"+42x", "%d", 1, {42}},
        ScanCase{"-", "%d", 0, {}},
        ScanCase{"1 :2", "%d:%d", 1, {1}},            // a literal skips no blank
        ScanCase{"1: 2", "%d:%d", 2, {1, 2}},         // a conversion does
        ScanCase{"1:2: 3 4", "%d:%d:%1d%1d", 4, {1, 2, 3, 4}},
        ScanCase{"1:2:-3", "%d:%d:%1d%1d", 2, {1, 2}}, // one digit, no sign
        ScanCase{"99999999999", "%d", 1, {kMax}},
        ScanCase{"-99999999999", "%d", 1, {kMin}},
        ScanCase{"-2147483648", "%d", 1, {kMin}},
        ScanCase{"1 2", "%d %d", 2, {1, 2}},
        ScanCase{"12", "%d %d", 1, {12}}));

TEST(ScanFields, StoresNoMoreValuesThanItHasRoomFor)
{
    std::int32_t values[2] = {};
    // The array has room for two, so the third %d is not stored and the count stops at 2.
    EXPECT_EQ(ScanFields(std::string_view("1:2:3"), "%d:%d:%d", values), 2);
    // Expected false where the format wants three fields but only two fit, and true below, where
    // text, format and array all agree on two.
    EXPECT_FALSE(ScanAllFields(std::string_view("1:2:3"), "%d:%d:%d", values));
    EXPECT_TRUE(ScanAllFields(std::string_view("1:2"), "%d:%d", values));
}

} // namespace
