/*
 * Tests for building the lyric font list from family names and for finding a face by the start of
 * its name. LyricFontFaces gets the families plus a predicate that says which ones are scalable.
 * FirstFaceStartingWith then searches such a list.
 */
#include "setup/font_faces.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(LyricFontFaces, ScalableFacesOnceSortedWithoutVerticalOnes)
{
    const QStringList families = {"Zeta Sans", "@MS Mincho", "Bitmap Fixed", "alpha Serif", "MS Mincho",
                                  "ZETA SANS", "Beta [Foundry A]", "Beta [Foundry B]", "Alpha"};
    const QStringList faces =
        LyricFontFaces(families, [](const QString& family) { return family != QStringLiteral("Bitmap Fixed"); });
    // The expected list drops the '@' vertical face, the non-scalable family and the case-only
    // duplicate "ZETA SANS". It merges both bracketed "Beta" entries into one and sorts without
    // regard to case.
    EXPECT_EQ(faces, (QStringList{"Alpha", "alpha Serif", "Beta", "MS Mincho", "Zeta Sans"}));
}

struct StartCase {
    const char* face;
    int index;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << '"' << c.face << "\" at " << c.index; }

class FirstFaceStarting : public ::testing::TestWithParam<StartCase> {};

TEST_P(FirstFaceStarting, WithTheNameIgnoringCase)
{
    const QStringList faces = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans"};
    // The match ignores case and must start the name, and the first match wins. So "DejaVu Sans"
    // gives 0 although index 1 also starts with it, and an empty name gives -1.
    EXPECT_EQ(FirstFaceStartingWith(faces, QString::fromUtf8(GetParam().face)), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Names, FirstFaceStarting,
                         ::testing::Values(StartCase{"DejaVu Sans", 0}, StartCase{"dejavu sans m", 1},
                                           StartCase{"DEJAVU SE", 2}, StartCase{"Lib", 3},
                                           StartCase{"Arial", -1}, StartCase{"Sans", -1},
                                           StartCase{"DejaVu Sans Mono Bold", -1}, StartCase{"", -1}));

}  // namespace
