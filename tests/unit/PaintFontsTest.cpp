/*
 * Checks that makeFont passes typeface, height and weight through unchanged and never makes an
 * italic font.
 */
#include "canvas/Fonts.h"

#include <gtest/gtest.h>

TEST (PaintFonts, MakeFontKeepsTypefaceHeightAndStyle)
{
    struct Case
    {
        const char* typeface;
        float height;
        bool bold;
    };

    // Heights such as 10.9375 and 7.5 would expose any rounding to whole pixels, and both weights
    // are tried for each typeface.
    for (const auto& c : { Case { "Georgia", 20.0f, true }, Case { "Georgia", 10.9375f, false },
                           Case { "Arial", 14.0f, true }, Case { "Arial", 7.5f, false } })
    {
        const auto font = vexmora::makeFont (c.typeface, c.height, c.bold);
        EXPECT_EQ (font.getTypefaceName(), juce::String (c.typeface));
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << c.typeface;
        EXPECT_EQ (font.isBold(), c.bold) << c.typeface << " " << c.height;
        EXPECT_FALSE (font.isItalic());
    }
}
