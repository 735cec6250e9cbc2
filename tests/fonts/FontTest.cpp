// The base font interface: derived metrics and the default character measuring.

#include "graphics/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kite;

namespace {

// Implements only StringWidth: 3 pixels a character, and remembers what it measured.
class MeasuringFont : public Font
{
public:
    // Logs each text before measuring it, so a test can check which strings the base class handed
    // over.
    int StringWidth(const std::string& text) override
    {
        mMeasured.push_back(text);
        return 3 * static_cast<int>(text.size());
    }
    // The caller owns the copy, which takes the metrics and the log along through the implicit
    // copy constructor.
    Font* Duplicate() override { return new MeasuringFont(*this); }

    std::vector<std::string> mMeasured;
};

TEST(Font, DerivedMetrics)
{
    MeasuringFont font;
    font.mHeight = 16;
    font.mAscent = 13;
    font.mLineSpacingOffset = 2;
    font.mAscentPadding = -4;
    // Descent is height less ascent, 16 - 13 = 3, and line spacing is height plus offset, 16 + 2 =
    // 18. The padding of -4 enters neither.
    EXPECT_EQ(3, font.GetDescent());
    EXPECT_EQ(18, font.GetLineSpacing());
    EXPECT_EQ(13, font.GetAscent());
    EXPECT_EQ(16, font.GetHeight());
    EXPECT_EQ(2, font.GetLineSpacingOffset());
    EXPECT_EQ(-4, font.GetAscentPadding());

    Font* copy = font.Duplicate();
    EXPECT_EQ(13, copy->GetAscent());
    EXPECT_EQ(16, copy->GetHeight());
    EXPECT_EQ(-4, copy->GetAscentPadding());
    EXPECT_EQ(18, copy->GetLineSpacing());
    delete copy;
}

TEST(Font, CharWidthMeasuresTheOneCharacterString)
{
    MeasuringFont font;
    EXPECT_EQ(3, font.CharWidth('x'));
    EXPECT_EQ(3, font.CharWidthKerned('y', 'A'));
    // One entry for each call, and the 'A' passed as the previous character was never measured.
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), font.mMeasured) << "the previous character is ignored";
}

}  // namespace
