/*
 * Draws the editor's options panel and a skin menu item into off-screen images, then checks chosen
 * pixels and counts of dark or bright ones rather than whole pictures. The panel tests share a
 * fixture that fixes the editor's size and swaps the tick box and cross images for solid colours,
 * so one pixel tells which image was drawn. They read and set editor state through
 * EditorStateProbe, while presses go through the fixture's mouse helpers. The menu item test
 * paints its items directly and needs no editor.
 */
#include <gtest/gtest.h>

#include "canvas/PluginEditor.h"
#include "skins/SkinPreviewMenuItem.h"
#include "SkinTestSupport.h"
#include "tests/support/EditorStateProbe.h"

namespace
{
const juce::Colour onTick { 0xFFFF0000 };
const juce::Colour offTick { 0xFF00FF00 };
const juce::Colour cross { 0xFF0000FF };

/** An editor at the design size, so editor pixels are design units. */
class SkinOptionsPanelTest : public editortest::EditorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use the editor.
        EditorFixture::SetUp();
        editor->setSize (1536, 864);
        EditorStateProbe::tickboxOnImage (*editor) = skintest::solidImage (16, 16, onTick);
        EditorStateProbe::tickboxImage (*editor) = skintest::solidImage (16, 16, offTick);
        EditorStateProbe::crossImage (*editor) = skintest::solidImage (8, 8, cross);
    }

    juce::Image renderPanel() const
    {
        // The image starts fully transparent, so a pixel that still has alpha 0 after drawing was
        // never touched by the panel.
        juce::Image image (juce::Image::ARGB, 1536, 864, true);
        juce::Graphics g (image);
        EditorStateProbe::drawOptionsPanel (*editor, g);
        return image;
    }

    void press (float x, float y)
    {
        pressAt ({ x, y });
        release();
    }
};

/** Pixels in the box clearly darker than the panel's grey: the strokes of the text drawn there. */
int darkPixels (const juce::Image& image, juce::Rectangle<int> box)
{
    // Brightness ignores alpha, so a transparent black pixel would count as dark: pass boxes that
    // lie inside the panel's fill. That fill, 0xA9, has a brightness of 169 / 255, about 0.66,
    // well clear of the 0.35 limit.
    int count = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.35f)
                ++count;
    return count;
}
} // namespace

TEST_F (SkinOptionsPanelTest, PanelShowsItsBoxesImagesAndSetting)
{
    // Drawn before the setting is touched, so this render also pins that the percentage setting
    // starts switched on.
    const auto on = renderPanel();

    EXPECT_EQ (on.getPixelAt (40, 180).getARGB(), 0xFFA9A9A9u) << "panel fill";
    EXPECT_EQ (on.getPixelAt (25, 200).getARGB(), 0xFF000000u) << "panel outline";
    EXPECT_EQ (on.getPixelAt (55, 300).getARGB(), 0xFFC7D8E4u) << "skin box fill";
    EXPECT_EQ (on.getPixelAt (50, 280).getARGB(), 0xFF000000u) << "skin box outline";
    EXPECT_EQ (on.getPixelAt (331, 214).getARGB(), onTick.getARGB());
    EXPECT_EQ (on.getPixelAt (426, 128).getARGB(), cross.getARGB());
    EXPECT_EQ (on.getPixelAt (395, 270).getARGB(), 0xFF000000u) << "drop-down mark";
    EXPECT_EQ (on.getPixelAt (10, 10).getAlpha(), 0) << "nothing outside the panel";
    EXPECT_GT (darkPixels (on, { 50, 120, 350, 42 }), 0) << "title";
    EXPECT_GT (darkPixels (on, { 75, 205, 230, 32 }), 0) << "setting text";

    EditorStateProbe::showPercentage (*editor) = false;
    const auto off = renderPanel();
    EXPECT_EQ (off.getPixelAt (331, 214).getARGB(), offTick.getARGB());

    const juce::Rectangle<int> labelBox { 350, 205, 70, 32 };
    EXPECT_GT (darkPixels (on, labelBox), 0);
    EXPECT_GT (darkPixels (off, labelBox), darkPixels (on, labelBox)) << "OFF has a letter more than ON";
}

TEST_F (SkinOptionsPanelTest, SkinNameAppearsInTheSkinBox)
{
    const juce::Rectangle<int> nameArea { 140, 263, 240, 32 };
    EditorStateProbe::skinName (*editor) = "x";
    // The one-letter name gives a baseline: whatever else is dark in this area is in both counts
    // and cancels out of the comparison.
    const auto shortName = darkPixels (renderPanel(), nameArea);
    EditorStateProbe::skinName (*editor) = "Night ward with a long name";
    EXPECT_GT (darkPixels (renderPanel(), nameArea), shortName + 100);
}

TEST_F (SkinOptionsPanelTest, MissingPanelImagesAreSkipped)
{
    // The setting is still on, so the image removed here is the one the panel would draw. The
    // sampled points are those of the first panel test and must now show the plain fill.
    EditorStateProbe::tickboxOnImage (*editor) = {};
    EditorStateProbe::crossImage (*editor) = {};
    const auto image = renderPanel();
    EXPECT_EQ (image.getPixelAt (331, 214).getARGB(), 0xFFA9A9A9u);
    EXPECT_EQ (image.getPixelAt (426, 128).getARGB(), 0xFFA9A9A9u);
}

TEST_F (SkinOptionsPanelTest, PressesToggleTheSettingOnlyWhileThePanelIsOpen)
{
    // This point lies inside the setting's row, so only the closed panel can be the reason that
    // nothing toggles.
    press (200.0f, 220.0f);
    EXPECT_TRUE (EditorStateProbe::showPercentage (*editor)) << "a closed panel takes no presses";

    press (40.0f, 50.0f);
    ASSERT_TRUE (EditorStateProbe::optionsOpen (*editor));

    // The row covers x 50 to 420 and y 170 to 245 with both ends included, so x 420 toggles and x
    // 421 does not.
    struct Case { float x, y; bool toggles; const char* what; };
    const Case cases[] { { 385.0f, 220.0f, true, "ON text" },   { 331.0f, 214.0f, true, "tick box" },
                         { 100.0f, 220.0f, true, "words" },     { 50.0f, 170.0f, true, "top-left corner, inclusive" },
                         { 420.0f, 245.0f, true, "bottom-right corner, inclusive" },
                         { 30.0f, 200.0f, false, "empty part of the panel" }, { 421.0f, 220.0f, false, "right of the row" },
                         { 200.0f, 169.0f, false, "above the row" } };

    for (const auto& testCase : cases)
    {
        // Each toggling case flips the setting for the next one, so a case compares with the value
        // just before its own press, not with a fixed one.
        const auto before = EditorStateProbe::showPercentage (*editor);
        press (testCase.x, testCase.y);
        EXPECT_EQ (EditorStateProbe::showPercentage (*editor) != before, testCase.toggles) << testCase.what;
        EXPECT_TRUE (EditorStateProbe::optionsOpen (*editor)) << testCase.what;
    }

    press (450.0f, 100.0f);
    EXPECT_FALSE (EditorStateProbe::optionsOpen (*editor)) << "the cross, inclusive bounds";

    clickOn (vexmora::face::patientTab);
    ASSERT_TRUE (EditorStateProbe::patientPanelOpen (*editor));
    // The press that opens the options also closes the patient panel, and a second press on the
    // same spot closes the options again.
    press (95.0f, 105.0f);
    EXPECT_TRUE (EditorStateProbe::optionsOpen (*editor));
    EXPECT_FALSE (EditorStateProbe::patientPanelOpen (*editor));
    press (95.0f, 105.0f);
    EXPECT_FALSE (EditorStateProbe::optionsOpen (*editor));
}

TEST (SkinPreviewMenuItem, PaintsHighlightPreviewNameAndSelection)
{
    // Nothing lays the item out here, so it gets its size by hand before paint is called directly.
    const auto render = [] (SkinPreviewMenuItem& item, bool highlighted)
    {
        item.setSize (320, 88);
        item.setHighlighted (highlighted);
        juce::Image image (juce::Image::ARGB, 320, 88, true);
        juce::Graphics g (image);
        item.paint (g);
        return image;
    };

    // Thin text edges can be white yet almost transparent, hence the alpha limit. Orange has full
    // brightness and would count as well, so the boxes passed in start to the right of the
    // preview.
    const auto whitePixels = [] (const juce::Image& image, juce::Rectangle<int> box)
    {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getAlpha() > 200)
                    ++count;
        return count;
    };

    SkinPreviewMenuItem current ("ab", skintest::solidImage (224, 144, juce::Colours::orange), true);
    // A null preview image has to be accepted, and its area must then stay transparent.
    SkinPreviewMenuItem other ("ab", {}, false);

    int width = 0, height = 0;
    current.getIdealSize (width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (320, 88));

    const auto highlighted = render (current, true);
    EXPECT_EQ (highlighted.getPixelAt (2, 2).getARGB(), 0xFF5A6E78u);
    EXPECT_EQ (highlighted.getPixelAt (60, 40).getARGB(), juce::Colours::orange.getARGB());
    EXPECT_EQ (highlighted.getPixelAt (4, 40).getARGB(), 0xFF5A6E78u) << "preview stays inside its box";

    const auto plain = render (other, false);
    EXPECT_EQ (plain.getPixelAt (2, 2).getAlpha(), 0) << "no background unless highlighted";
    EXPECT_EQ (plain.getPixelAt (60, 40).getAlpha(), 0) << "no preview, nothing drawn";
    EXPECT_GT (whitePixels (plain, { 132, 8, 60, 34 }), 0) << "the name";

    const juce::Rectangle<int> selectedBox { 230, 8, 76, 34 };
    // Neither item is highlighted and both have the same name, and this box starts well to the
    // right of the name's, so the bright pixels come from the selection mark.
    EXPECT_GT (whitePixels (render (current, false), selectedBox), 20);
    EXPECT_EQ (whitePixels (plain, selectedBox), 0);
}
