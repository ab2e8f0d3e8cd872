/*
 * Renders the whole editor into an image and checks single pixels or the bounding boxes of
 * colours. The fixture removes the skin's pictures and fixes the editor at the design size, where
 * one design unit is one pixel, so design coordinates can be used directly as pixel positions.
 * Each test then writes the pictures and state it needs into the editor's fields through
 * EditorStateProbe, calls render() and looks at the result. Flat, distinct colours tell which
 * layer or picture supplied a pixel.
 */
#include "EditorShellTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const juce::Colour white { 0xFFFFFFFF };
const juce::Colour brainGreen { 0xFF00C000 };

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Alpha is not compared. The tolerance absorbs rounding in colour blending, and callers raise it
// to 40 where antialiasing softens a thin line.
bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

/** What a translucent colour looks like painted over an opaque one. */
juce::Colour over (juce::Colour top, juce::Colour bottom)
{
    return bottom.overlaidWith (top);
}

/** Bounding box of the pixels for which the predicate holds; empty when none does. */
template <typename Predicate>
juce::Rectangle<int> boundsWhere (const juce::Image& image, juce::Rectangle<int> area, Predicate predicate)
{
    // The start values lie outside any match, so the first matching pixel sets all four edges. A
    // `right` still at -1 means that nothing matched, which holds as long as the area has no
    // negative x.
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    // `right` and `bottom` are the last matching pixels, so 1 is added: a single match gives a 1 x
    // 1 box.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

bool isDarkInk (juce::Colour colour)
{
    // Brightness is the largest of the three channels over 255, so ink is any colour whose
    // channels are all below 153. The outline colour 0xFF20272B gives 0.17, the name box's fill
    // 0xFFDCE8F2 gives 0.95.
    return colour.getBrightness() < 0.6f;
}

/** An editor in a scratch HOME at the design size, stripped of every skin picture so that each test
    paints only what it sets. */
class PaintTest : public editortest::EditorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because the lines below already use the editor.
        EditorFixture::SetUp();
        editor->setSize (1536, 864);
        clearSkin();
    }

    void clearSkin()
    {
        auto& e = *editor;
        // The list holds pointers to the editor's own images, so assigning through them empties
        // the pictures in place.
        for (auto* image : EditorStateProbe::skinPictures (e))
            *image = juce::Image();

        EditorStateProbe::backgroundColour (e) = white;
        EditorStateProbe::marks (e).clear();
        installBrain (juce::Image());
    }

    void setZoneValue (int zone, float value) { parameter (zone).setValueNotifyingHost (value); }

    // Writes the pointer fields without sending a mouse event, so no hover zone is worked out and
    // tests set hoverZone themselves. It also turns pointerInside on, so a test that wants it off
    // must write it after this call.
    void pointAt (float designX, float designY)
    {
        EditorStateProbe::lastPointer (*editor) = editorPointOfDesign ({ designX, designY });
        EditorStateProbe::pointerInside (*editor) = true;
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        // Paints synchronously into a cleared image, with no window and no display scale, so image
        // pixels are editor pixels.
        editor->paintEntireComponent (g, false);
        return image;
    }
};
} // namespace

TEST_F (PaintTest, TheBrainIsDrawnStretchedIntoItsBoxAtEverySize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> brainBox;
    };

    installBrain (solidImage (480, 400, brainGreen));

    // The design box is (585, 330, 400, 333). At 1600 x 900 the scale is 1600 / 1536 = 1.0417,
    // which gives 609.4, 343.8, 416.7 and 346.9 before rounding. At 1920 x 864 the height keeps
    // the scale at 1 and the spare 384 pixels are split between the two sides, so x becomes 585 +
    // 192 = 777.
    for (const auto& c : { Case { 800, 450, { 305, 172, 208, 173 } }, Case { 1536, 864, { 585, 330, 400, 333 } },
                           Case { 1600, 900, { 609, 344, 417, 347 } }, Case { 1920, 864, { 777, 330, 400, 333 } } })
    {
        editor->setSize (c.width, c.height);
        const auto image = render();
        // Demanding little red leaves out edge pixels that are about half blended with the white
        // background, so the bounds come out at the rounded box.
        const auto green = boundsWhere (image, image.getBounds(), [] (juce::Colour p) { return p.getGreen() > 150 && p.getRed() < 50; });
        EXPECT_EQ (green, c.brainBox) << c.width << " x " << c.height;
        EXPECT_EQ (image.getPixelAt (c.brainBox.getCentreX(), c.brainBox.getCentreY()), brainGreen);
    }
}

TEST_F (PaintTest, MarksAreCutIntoTheCacheWithRimsAsOpaqueAsTheZoneIsDamaged)
{
    struct Case
    {
        float zoneValue;
        int rimAlpha;
    };

    for (const auto& c : { Case { 0.0f, 140 }, Case { 0.45f, 255 } })
    {
        installBrain (solidImage (480, 400, brainGreen));
        // The values are zone, centre x and y, radius, strength and seed. Positions are in pixels
        // of the 480 x 400 brain picture, not of the editor.
        EditorStateProbe::marks (*editor) = { { 0, 100.0f, 100.0f, 42.0f, 1.0f, 0 } };
        setZoneValue (0, c.zoneValue);
        // Called for its side effect: painting is what rebuilds the cache examined below.
        render();

        const auto& cache = EditorStateProbe::damagedBrainCache (*editor);
        ASSERT_EQ (cache.getBounds(), EditorStateProbe::brainImage (*editor).getBounds());
        EXPECT_FALSE (EditorStateProbe::cacheDirty (*editor));
        EXPECT_EQ (cache.getPixelAt (100, 100).getAlpha(), 0) << "hole";
        EXPECT_EQ (cache.getPixelAt (120, 100).getAlpha(), 0) << "hole";

        // Straight up from the centre, where the outline of seed 0 lies at 42 * 0.82.
        const auto rim = cache.getPixelAt (100, 100 - 38);
        // 42 * 0.82 is 34.4, so a point 38 pixels up lies about 3.6 pixels outside the hole's
        // outline, within the rim.
        EXPECT_EQ (rim.getAlpha(), c.rimAlpha);
        EXPECT_NEAR (rim.getRed(), EditorStateProbe::bloodColour (*editor).getRed(), 2);
        EXPECT_EQ (cache.getPixelAt (300, 300), brainGreen) << "far from the mark";
    }
}

TEST_F (PaintTest, AnUpToDateCacheIsDrawnAsItIsAndADirtyOneIsRebuilt)
{
    const juce::Colour storedPicture { 0xFFFF00FF };
    installBrain (solidImage (480, 400, brainGreen));
    // Magenta appears neither in the brain nor in the background, so seeing it proves that the
    // stored cache was drawn without being rebuilt.
    EditorStateProbe::damagedBrainCache (*editor) = solidImage (480, 400, storedPicture);
    EditorStateProbe::cacheDirty (*editor) = false;

    // (785, 500) is close to the middle of the brain box, 585 + 400 / 2 across and 330 + 333 / 2
    // down.
    EXPECT_EQ (render().getPixelAt (785, 500), storedPicture);

    EditorStateProbe::cacheDirty (*editor) = true;
    EXPECT_EQ (render().getPixelAt (785, 500), brainGreen);
    EXPECT_FALSE (EditorStateProbe::cacheDirty (*editor));
}

TEST_F (PaintTest, WithoutABrainNothingIsDrawnInItsPlace)
{
    EditorStateProbe::backgroundColour (*editor) = juce::Colour (0xFF102030);
    const auto image = render();
    // The background has a colour of its own here, so the pixel shows that the backdrop was
    // painted and nothing came over it.
    EXPECT_EQ (image.getPixelAt (785, 500), EditorStateProbe::backgroundColour (*editor));
    EXPECT_TRUE (EditorStateProbe::damagedBrainCache (*editor).isNull());
}

TEST_F (PaintTest, ToolImagesFollowTheActiveToolAndThePointer)
{
    const juce::Colour red { 0xFFFF0000 }, blue { 0xFF0000FF }, yellow { 0xFFFFFF00 }, cyan { 0xFF00FFFF };
    EditorStateProbe::hammerImage (*editor) = solidImage (146, 464, red);
    EditorStateProbe::scalpelImage (*editor) = solidImage (77, 405, blue);
    EditorStateProbe::hammerActiveImage (*editor) = solidImage (347, 475, yellow);
    EditorStateProbe::scalpelActiveImage (*editor) = solidImage (400, 387, cyan);

    struct Case
    {
        // A picked tool leaves its resting place, so white is expected there, and its active
        // picture appears only while the pointer is inside the editor.
        ToolKind tool;
        bool pointerInside;
        juce::Colour hammerRest, scalpelRest, atHammerTip, atScalpelTip;
    };

    // The pointer rests at design (700, 500): the hammer's picture spans 678..1025 x 450..925,
    // the scalpel's 700..1100 x 113..500.
    for (const auto& c : { Case { ToolKind::none, true, red, blue, white, white },
                           Case { ToolKind::hammer, true, white, blue, yellow, white },
                           Case { ToolKind::hammer, false, white, blue, white, white },
                           Case { ToolKind::scalpel, true, red, white, white, cyan },
                           Case { ToolKind::scalpel, false, red, white, white, white } })
    {
        pickTool (c.tool);
        // The pointer is placed after the tool is picked, and the case's pointerInside is written
        // last because pointAt() has just set it to true.
        pointAt (700, 500);
        EditorStateProbe::pointerInside (*editor) = c.pointerInside;
        const auto image = render();

        EXPECT_EQ (image.getPixelAt (351, 512), c.hammerRest) << (int) c.tool << c.pointerInside;
        EXPECT_EQ (image.getPixelAt (1193, 502), c.scalpelRest) << (int) c.tool << c.pointerInside;
        // Each sample point lies in only one of the active pictures: x = 690 is left of the
        // scalpel's 700, and y = 200 is above the hammer's 450.
        EXPECT_EQ (image.getPixelAt (690, 800), c.atHammerTip) << (int) c.tool << c.pointerInside;
        EXPECT_EQ (image.getPixelAt (900, 200), c.atScalpelTip) << (int) c.tool << c.pointerInside;
    }
}

TEST_F (PaintTest, IconsAndButtonsSitInTheirBoxes)
{
    // The five greys are all different, so an exact match finds one picture even where search
    // areas touch another's box.
    const juce::Colour settings { 0xFF101010 }, help { 0xFF202020 }, noHelp { 0xFF303030 }, save { 0xFF404040 },
        tab { 0xFF505050 };
    EditorStateProbe::settingsIcon (*editor) = solidImage (86, 88, settings);
    EditorStateProbe::helpIcon (*editor) = solidImage (73, 87, help);
    EditorStateProbe::noHelpIcon (*editor) = solidImage (73, 87, noHelp);
    EditorStateProbe::savePresetImage (*editor) = solidImage (154, 68, save);
    EditorStateProbe::openPatientFileImage (*editor) = solidImage (149, 764, tab);

    auto image = render();
    EXPECT_EQ (boundsWhere (image, { 0, 0, 100, 100 }, [&] (juce::Colour p) { return p == settings; }),
               juce::Rectangle<int> (0, 0, 86, 88));
    EXPECT_EQ (boundsWhere (image, { 95, 0, 100, 100 }, [&] (juce::Colour p) { return p == help; }),
               juce::Rectangle<int> (105, 0, 73, 87));
    EXPECT_EQ (boundsWhere (image, { 950, 0, 200, 100 }, [&] (juce::Colour p) { return p == save; }),
               juce::Rectangle<int> (970, 10, 154, 68));
    // The tab is 149 pixels wide and starts at 1390, so it would end at 1539. The editor ends at
    // 1536, which leaves 146.
    EXPECT_EQ (boundsWhere (image, { 1380, 0, 156, 864 }, [&] (juce::Colour p) { return p == tab; }),
               juce::Rectangle<int> (1390, 68, 146, 764)) << "clipped by the editor's right edge";

    EditorStateProbe::helpVisible (*editor) = true;
    EditorStateProbe::patientPanelOpen (*editor) = true;
    image = render();
    // (141, 43) is the middle of the help icon's box, 105 + 73 / 2 and 87 / 2, where the other
    // picture must now show.
    EXPECT_EQ (image.getPixelAt (141, 43), noHelp);
    EXPECT_NE (image.getPixelAt (1450, 850), tab) << "the tab goes while the panel is open";
}

TEST_F (PaintTest, ThePresetNameBoxIsFilledOutlinedAndNamed)
{
    EditorStateProbe::presetDisplayName (*editor) = "Deep coma";
    const auto image = render();

    EXPECT_EQ (image.getPixelAt (580, 60), juce::Colour (0xFFDCE8F2)) << "fill";
    EXPECT_TRUE (isNear (image.getPixelAt (570, 40), juce::Colour (0xFF20272B), 40)) << "outline";
    EXPECT_TRUE (isNear (image.getPixelAt (902, 31), juce::Colour (0xFF20272B), 40)) << "drop-down mark";

    // The search area stays inside the box's outline and ends at x = 885, short of the drop-down
    // mark near 902, so only letters are measured. Its own centre is (735, 40).
    const auto ink = boundsWhere (image, { 585, 20, 300, 40 }, isDarkInk);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), 735, 6) << "centred";
    EXPECT_NEAR (ink.getCentreY(), 40, 6) << "centred";
}

TEST_F (PaintTest, ThePatientPanelShowsEachZonesDeteriorationOrDashes)
{
    clickOn (vexmora::face::patientTab);
    EditorStateProbe::patientFileBackgroundImage (*editor) = solidImage (10, 10, juce::Colour (0xFFE0E0E0));
    // Zone rows are 72 pixels apart from y = 175. Zone 2 starts at 319, with its percentage 31
    // pixels lower, at 350.
    const juce::Rectangle<int> percentLine (1252, 175 + 72 * 2 + 31, 250, 29);

    const auto panelImage = [this]
    {
        const auto image = render();
        // Only the panel is compared, 330 pixels wide up to the editor's right edge at 1536. A
        // clipped image shares pixels with its source, so createCopy() gives the result storage of
        // its own.
        return image.getClippedImage ({ 1206, 68, 330, 764 }).createCopy();
    };
    const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto undamaged = panelImage();
    // The background picture is only 10 x 10, so its colour near opposite corners of a 330 x 764
    // panel proves that it was stretched.
    EXPECT_EQ (undamaged.getPixelAt (2, 2), juce::Colour (0xFFE0E0E0)) << "background stretched to the corner";
    EXPECT_EQ (undamaged.getPixelAt (327, 761), juce::Colour (0xFFE0E0E0)) << "background stretched to the corner";

    setZoneValue (2, 0.5f);
    const auto halfDamaged = panelImage();
    EXPECT_FALSE (samePixels (undamaged, halfDamaged)) << "the percentage follows the parameter";

    // With percentages off, damage of 0.5 and of 0 must look identical, so the dashes give nothing
    // away. The comparison with `undamaged` rules out that the percentage is still drawn.
    EditorStateProbe::showPercentage (*editor) = false;
    const auto dashesHalf = panelImage();
    setZoneValue (2, 0.0f);
    const auto dashesNone = panelImage();
    EXPECT_TRUE (samePixels (dashesHalf, dashesNone)) << "dashes whatever the damage";
    EXPECT_FALSE (samePixels (dashesNone, undamaged));

    const auto image = render();
    const auto dashes = boundsWhere (image, percentLine, isDarkInk);
    ASSERT_FALSE (dashes.isEmpty());
    EXPECT_GT (dashes.getX(), percentLine.getX() + 150) << "short and right-justified";
    EXPECT_GE (dashes.getRight(), percentLine.getRight() - 4);

    const auto name = boundsWhere (image, { 1252, 175 + 72 * 2, 250, 30 }, isDarkInk);
    ASSERT_FALSE (name.isEmpty());
    EXPECT_LE (name.getX(), 1256) << "left-justified";
}

TEST_F (PaintTest, TheHoverBoxShowsOnlyWhenAZoneIsHoveredAndNoPanelIsOpen)
{
    // The fill is translucent: 0xEE is 238 of 255, so a grey of 169 over white comes out at about
    // 175.
    const auto hoverFill = over (juce::Colour (0xEEA9A9A9), white);

    struct Case
    {
        // The first case meets every condition and is drawn. Each of the others changes just one
        // of them, and zone 6 is one past the last valid index, 5.
        bool showPercentage, pointerInside;
        int hoverZone;
        bool optionsOpen, patientPanelOpen, drawn;
    };

    // Pointer at design (600, 500): the box spans 618..878 x 518..576.
    for (const auto& c : { Case { true, true, 3, false, false, true }, Case { false, true, 3, false, false, false },
                           Case { true, false, 3, false, false, false }, Case { true, true, -1, false, false, false },
                           Case { true, true, 3, true, false, false }, Case { true, true, 3, false, true, false },
                           Case { true, true, 6, false, false, false } })
    {
        pointAt (600, 500);
        EditorStateProbe::showPercentage (*editor) = c.showPercentage;
        EditorStateProbe::pointerInside (*editor) = c.pointerInside;
        EditorStateProbe::hoverZone (*editor) = c.hoverZone;
        EditorStateProbe::optionsOpen (*editor) = c.optionsOpen;
        EditorStateProbe::patientPanelOpen (*editor) = c.patientPanelOpen;
        const auto image = render();

        // (624, 572) lies in the box's lower left corner, 6 pixels from the side and 4 from the
        // bottom, clear of the centred text. (612, 572) is just outside.
        EXPECT_EQ (isNear (image.getPixelAt (624, 572), hoverFill), c.drawn) << c.hoverZone << c.showPercentage
                                                                             << c.optionsOpen << c.patientPanelOpen;
        EXPECT_EQ (image.getPixelAt (612, 572), white);
    }
}

TEST_F (PaintTest, TheHoverBoxIsPushedLeftNearTheRightEdge)
{
    const auto hoverFill = over (juce::Colour (0xEEA9A9A9), white);
    pointAt (1500, 400);
    EditorStateProbe::hoverZone (*editor) = 1;
    const auto image = render();

    // Placed 18 pixels right of the pointer as usual, the 260-wide box would run from 1518 to
    // 1778, past the edge at 1536. Vertically there is room, so it still starts 18 pixels below
    // the pointer's y of 400.
    const auto box = boundsWhere (image, { 1100, 380, 436, 120 }, [&] (juce::Colour p) { return isNear (p, hoverFill); });
    EXPECT_NEAR (box.getX(), 1251, 2);
    EXPECT_NEAR (box.getRight(), 1509, 2);
    EXPECT_NEAR (box.getY(), 419, 2);

    const auto text = boundsWhere (image, { 1258, 418 + 5, 244, 46 }, [] (juce::Colour p) { return p.getBrightness() < 0.3f; });
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), 1380, 8) << "zone name and percentage centred";
}

TEST_F (PaintTest, TheHelpOverlayTintsTheGridAndCoversTheHoverBox)
{
    const std::array<juce::Colour, 6> tints { juce::Colour (0x99FF3030), juce::Colour (0x993050FF), juce::Colour (0x9930D830),
                                              juce::Colour (0x99D060E8), juce::Colour (0x996C4030), juce::Colour (0x99506060) };
    EditorStateProbe::helpVisible (*editor) = true;
    auto image = render();

    for (int zone = 0; zone < 6; ++zone)
    {
        // Cells are 200 x 111, two to a row: zone 5 starts at 585 + 200 and 330 + 2 * 111, which
        // is (785, 552).
        const auto x = 585 + 200 * (zone % 2), y = 330 + 111 * (zone / 2);
        EXPECT_TRUE (isNear (image.getPixelAt (x + 5, y + 80), over (tints[(size_t) zone], white))) << zone;
        // The tint leaves no pure white in a cell, so any white pixel in this strip belongs to the
        // label.
        EXPECT_FALSE (boundsWhere (image, { x + 7, y + 8, 185, 24 }, [] (juce::Colour p) { return p == white; }).isEmpty())
            << "white label of zone " << zone;
    }
    EXPECT_EQ (image.getPixelAt (580, 400), white) << "left of the grid";
    EXPECT_EQ (image.getPixelAt (990, 400), white) << "right of the grid";

    const auto helpFill = over (juce::Colour (0x22101820), white);
    EXPECT_TRUE (isNear (image.getPixelAt (215, 660), helpFill)) << "hammer help box";
    EXPECT_TRUE (isNear (image.getPixelAt (1125, 660), helpFill)) << "scalpel help box";
    EXPECT_TRUE (isNear (image.getPixelAt (205, 450), juce::Colour (0xFF20272B), 40)) << "outline";

    const auto firstLine = boundsWhere (image, { 217, 210, 196, 30 }, isDarkInk);
    ASSERT_FALSE (firstLine.isEmpty());
    EXPECT_NEAR (firstLine.getBottom(), 233, 1) << "capitals sit on the first baseline, 232";
    EXPECT_LE (firstLine.getX(), 220) << "lines start at the box's inner left";

    // With a zone hovered at design (600, 400), the box (618.., 418..) lies under cell 0's tint.
    pointAt (600, 400);
    EditorStateProbe::hoverZone (*editor) = 0;
    image = render();
    // Blending depends on order: this colour results only if the hover box is painted first and
    // the tint of cell 0 over it.
    EXPECT_TRUE (isNear (image.getPixelAt (624, 436), over (tints[0], over (juce::Colour (0xEEA9A9A9), white))));
}

TEST_F (PaintTest, LaterLayersCoverEarlierOnes)
{
    const juce::Colour backdrop { 0xFF807060 }, person { 0xFF605040 }, panel { 0xFFC0C0C0 }, activeHammer { 0xFFFFFF00 };
    EditorStateProbe::backgroundImage (*editor) = solidImage (1536, 1153, backdrop);
    EditorStateProbe::patientImage (*editor) = solidImage (530, 544, person);
    EditorStateProbe::patientFileBackgroundImage (*editor) = solidImage (330, 764, panel);
    EditorStateProbe::hammerActiveImage (*editor) = solidImage (347, 475, activeHammer);
    installBrain (solidImage (480, 400, brainGreen));
    // Picking the tool and opening the panel come before pointAt(), so the pointer position that
    // is painted is the one set last.
    pickTool (ToolKind::hammer);
    clickOn (vexmora::face::patientTab);
    pointAt (1200, 300);
    const auto image = render();

    EXPECT_EQ (image.getPixelAt (100, 500), backdrop);
    EXPECT_EQ (image.getPixelAt (560, 500), person);
    EXPECT_EQ (image.getPixelAt (700, 500), brainGreen);
    // With the pointer at (1200, 300) the hammer spans 1178..1525 x 250..725, using the same
    // offsets as in the tool test. The panel starts at 1206, so x = 1190 shows the hammer alone
    // and x = 1220 is where both overlap.
    EXPECT_EQ (image.getPixelAt (1190, 700), activeHammer) << "left of the panel";
    EXPECT_EQ (image.getPixelAt (1220, 700), panel) << "the panel covers the tool";
}
