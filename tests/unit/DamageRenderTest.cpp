/*
 * Checks how damage is painted onto a brain picture: holes become transparent, a rim around them
 * takes the blood colour, and droplets are scattered around the marks. TestBrain supplies the
 * picture, the pixel list of each zone and the distance fields. A test carves holes into a field,
 * calls render with marks and zone values, and reads pixels of the result. Expected values are
 * worked out by hand or by a second, plain calculation of the droplets. The tests at the end cover
 * the deterioration text and the place of the hover box.
 */
#include "canvas/DamageRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr int brainSize = 100;
const juce::Colour brainColour { 0xFF80C0E0 };
const juce::Colour blood { 0xFF9D101B };

/** A square brain whose left half is zone 0 and right half zone 1; columns from transparentFrom on
    are fully transparent and belong to no zone. */
struct TestBrain
{
    // Columns from transparentFrom on keep the zero alpha the image was cleared to and enter no
    // zone list. An RGB image has no alpha, so that format is used with every column filled.
    explicit TestBrain (int transparentFrom = brainSize, juce::Image::PixelFormat format = juce::Image::ARGB)
        : image (format, brainSize, brainSize, true)
    {
        for (int y = 0; y < brainSize; ++y)
            for (int x = 0; x < transparentFrom; ++x)
            {
                image.setPixelAt (x, y, brainColour);
                // The border lies between columns 49 and 50: x = 49 goes to zone 0, x = 50 to zone
                // 1. Zones 2 and up keep empty lists.
                zonePixels[x < brainSize / 2 ? 0 : 1].push_back ({ x, y });
            }

        // So large a distance means that no hole is near. It lies far beyond the rim, so a field
        // left like this changes no pixel.
        for (auto& field : fields)
            field.assign ((size_t) (brainSize * brainSize), 100000.0f);
    }

    /** Carves a round hole of the given radius into a zone's field. */
    void addRoundHole (size_t zone, float centreX, float centreY, float holeRadius)
    {
        for (int y = 0; y < brainSize; ++y)
            for (int x = 0; x < brainSize; ++x)
            {
                // Fields are stored row by row, so pixel (3, 2) is element 203.
                auto& value = fields[zone][(size_t) (x + y * brainSize)];
                // The value is the distance to the outline, negative inside the hole. With a
                // radius of 10, a pixel 4 from the centre gets -6 and one 17 from it gets 7. The
                // minimum joins overlapping holes; a plain assignment would let the last hole wipe
                // out the earlier ones.
                value = juce::jmin (value, std::hypot ((float) x - centreX, (float) y - centreY) - holeRadius);
            }
    }

    // Left out, zoneValues is all zeros, which still gives holes a rim, at the lowest alpha of
    // 140.
    juce::Image render (const std::vector<DamageMark>& marks, std::array<float, 6> zoneValues = {}) const
    {
        return vexmora::renderDamagedBrain ({ image, zonePixels, fields, zoneValues, marks, blood });
    }

    juce::Image image;
    vexmora::ZonePixelLists zonePixels;
    vexmora::ZoneFields fields;
};

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Must come first, since the loop reads both pictures at coordinates taken from a's size.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

void expectBloodWithAlpha (juce::Colour pixel, int alpha, const char* what)
{
    EXPECT_EQ (pixel.getAlpha(), alpha) << what;
    // Stored premultiplied, so the colour reads back within a step or two.
    EXPECT_NEAR (pixel.getRed(), blood.getRed(), 2) << what;
    EXPECT_NEAR (pixel.getGreen(), blood.getGreen(), 2) << what;
    EXPECT_NEAR (pixel.getBlue(), blood.getBlue(), 2) << what;
}
} // namespace

TEST (DamageRender, RimAlphaFollowsZoneDamage)
{
    struct Case
    {
        float zoneValue;
        int alpha;
    };

    // The expected bytes fit 255 * (0.55 + value), rounded and capped at 255: 0.1 gives 165.75 and
    // so 166, and from 0.45 on the rim is opaque. Negative values and NaN count as 0.
    for (const auto& c : { Case { 0.0f, 140 }, Case { 0.1f, 166 }, Case { 0.2f, 191 }, Case { 0.45f, 255 },
                           Case { 0.7f, 255 }, Case { 1.0f, 255 }, Case { -1.0f, 140 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 140 } })
        EXPECT_EQ ((int) vexmora::rimAlphaByte (c.zoneValue), c.alpha) << c.zoneValue;
}

TEST (DamageRender, HolesAreTransparentAndRimsTakeTheBloodColourWithTheZonesAlpha)
{
    TestBrain brain;
    // Along row 50 and column 25 the field is a whole number, so the checks below can name exact
    // distances: (35, 50) has 0, (36, 50) has 1, (25, 67) has 7 and (25, 68) has 8. The hole
    // includes its outline, and the rim reaches from there to less than 8.
    brain.addRoundHole (0, 25.0f, 50.0f, 10.0f);

    struct Case
    {
        float zoneValue;
        int rimAlpha;
    };

    for (const auto& c : { Case { 0.0f, 140 }, Case { 0.3f, 217 }, Case { 0.45f, 255 }, Case { 1.0f, 255 } })
    {
        // Only zone 0 gets a value, the zone that holds the hole, so the rim must take its alpha
        // from there.
        const auto cache = brain.render ({}, { c.zoneValue, 0, 0, 0, 0, 0 });
        ASSERT_EQ (cache.getBounds(), brain.image.getBounds());
        EXPECT_EQ (cache.getFormat(), juce::Image::ARGB);

        EXPECT_EQ (cache.getPixelAt (25, 50).getAlpha(), 0) << "hole centre";
        EXPECT_EQ (cache.getPixelAt (35, 50).getAlpha(), 0) << "on the outline (field 0)";
        expectBloodWithAlpha (cache.getPixelAt (36, 50), c.rimAlpha, "just outside");
        expectBloodWithAlpha (cache.getPixelAt (25, 67), c.rimAlpha, "7 pixels out");
        EXPECT_EQ (cache.getPixelAt (25, 68), brainColour) << "8 pixels out is untouched";
        EXPECT_EQ (cache.getPixelAt (75, 50), brainColour) << "other zone";
    }
}

TEST (DamageRender, AHoleOnlyRemovesPixelsOfItsOwnZone)
{
    // The hole's field straddles the zone border, but only zone 0's field holds it.
    TestBrain brain;
    brain.addRoundHole (0, 50.0f, 50.0f, 20.0f);
    const auto cache = brain.render ({});

    // Both pixels lie 5 from the centre and so 15 deep in the hole. The second belongs to zone 1,
    // whose own field still says that no hole is near.
    EXPECT_EQ (cache.getPixelAt (45, 50).getAlpha(), 0);
    EXPECT_EQ (cache.getPixelAt (55, 50), brainColour);
}

TEST (DamageRender, TheSourceBrainIsLeftUntouched)
{
    TestBrain brain;
    brain.addRoundHole (0, 25.0f, 50.0f, 10.0f);
    // A juce::Image is a handle to shared pixels. Without createCopy, before would change along
    // with the brain and the comparison could not fail.
    const auto before = brain.image.createCopy();
    const auto cache = brain.render ({ { 0, 25.0f, 50.0f, 12.0f, 1.0f, 3 } });

    EXPECT_TRUE (samePixels (before, brain.image));
    // Shows that the render did paint something, so the check above is not passed by a call that
    // does nothing.
    EXPECT_FALSE (samePixels (cache, brain.image));
}

TEST (DamageRender, DropletsLandOnlyOnUndamagedBrainPixels)
{
    // Marks near the transparent right edge, with holes of their own.
    TestBrain brain (70);
    std::vector<DamageMark> marks;
    for (int i = 0; i < 12; ++i)
    {
        // Centres run from y = 8 to y = 85 in steps of 7, so holes of radius 6 overlap. Droplets
        // land 1 to 1.8 times strength * radius away, here 9 to about 16, which can take them into
        // a neighbour's hole or past column 69, off the brain.
        const auto y = 8.0f + 7.0f * (float) i;
        marks.push_back ({ 1, 64.0f, y, 9.0f, 1.0f, 1000 + i * 137 });
        brain.addRoundHole (1, 64.0f, y, 6.0f);
    }

    // The baseline has the same holes and rims but no marks, so a pixel that differs from it was
    // touched by a droplet.
    const auto withoutSplatter = brain.render ({});
    const auto cache = brain.render (marks);
    int droplets = 0;

    for (int y = 0; y < brainSize; ++y)
        for (int x = 0; x < brainSize; ++x)
        {
            const auto before = withoutSplatter.getPixelAt (x, y);
            const auto after = cache.getPixelAt (x, y);

            if (before.getAlpha() == 0)
            {
                EXPECT_EQ (after.getAlpha(), 0) << "droplet on a hole or off the brain at " << x << "," << y;
            }
            else if (after != before)
            {
                ++droplets;
                // A droplet replaces the pixel under it instead of blending with it; blending over
                // opaque brain would leave the alpha at 255. It also differs from the rim's 140,
                // so droplets on a rim are noticed and counted.
                expectBloodWithAlpha (after, 242, "droplet");
            }
        }

    // Without a lower bound the test would also pass if no droplet were drawn at all.
    EXPECT_GT (droplets, 50);
}

TEST (DamageRender, TheSameMarksAlwaysGiveTheSameSplatter)
{
    TestBrain brain;
    const std::vector<DamageMark> marks { { 0, 20.0f, 30.0f, 10.0f, 1.0f, 7 }, { 1, 70.0f, 60.0f, 14.0f, 0.5f, -12345 } };
    auto reseeded = marks;
    // Only the seed of one mark changes, so a difference in the result can come from nothing but
    // the seed.
    reseeded[1].seed = 99;

    EXPECT_TRUE (samePixels (brain.render (marks), brain.render (marks)));
    EXPECT_FALSE (samePixels (brain.render (marks), brain.render (reseeded)));
}

// The order of the random draws is part of the result: angle, distance, then size. Changing it
// would give other splatters for the same seeds.
TEST (DamageRender, SplatterDrawsTheSeededDropletsInTheirOrder)
{
    // An independent, plainly written splatter of one mark over an opaque, undamaged brain.
    const DamageMark mark { 0, 6.0f, 52.0f, 20.0f, 0.75f, -7 };
    std::set<std::pair<int, int>> expected;
    juce::Random random ((juce::int64) mark.seed);

    for (int droplet = 0; droplet < 16; ++droplet)
    {
        const float angle = random.nextFloat() * 6.2831855f;
        // strength * radius is 15 here, so droplets land at 15 up to just under 27 pixels from the
        // mark.
        const float distance = mark.strength * mark.radius * (random.nextFloat() * 0.8f + 1.0f);
        const int cx = juce::roundToInt (std::cos (angle) * distance + mark.x);
        const int cy = juce::roundToInt (std::sin (angle) * distance + mark.y);
        // A droplet whose centre is off the picture is dropped before its size is drawn, so it
        // uses two random numbers instead of three. Drawing the size first would shift all later
        // droplets. With the mark at x = 6, a droplet thrown straight left ends at -9 or beyond.
        if (cx < 0 || cy < 0 || cx >= brainSize || cy >= brainSize)
            continue;

        // 15 / 5 gives 3, so nextInt returns 0 to 2 and the droplet radius is 1 to 3. The lower
        // limit of 1 keeps the argument of nextInt positive for small marks.
        const int r = random.nextInt (juce::jmax (1, (int) (mark.strength * mark.radius / 5.0f))) + 1;
        // Fills a disc and clips it at the picture's edge. The set keeps a pixel once even where
        // droplets overlap.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && cx + dx >= 0 && cy + dy >= 0 && cx + dx < brainSize && cy + dy < brainSize)
                    expected.insert ({ cx + dx, cy + dy });
    }

    TestBrain brain;
    const auto cache = brain.render ({ mark });
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < brainSize; ++y)
        for (int x = 0; x < brainSize; ++x)
            if (cache.getPixelAt (x, y) != brainColour)
                drawn.insert ({ x, y });

    EXPECT_FALSE (expected.empty());
    EXPECT_EQ (drawn, expected);
}

TEST (DamageRender, HealedAwayMarksScatterNothing)
{
    TestBrain brain;
    // Strengths of zero and below are both skipped. The fields hold no holes, so the result must
    // equal the plain brain.
    EXPECT_TRUE (samePixels (brain.render ({ { 0, 30.0f, 30.0f, 20.0f, 0.0f, 5 }, { 1, 70.0f, 70.0f, 20.0f, -0.5f, 6 } }),
                             brain.image));
}

TEST (DamageRender, AnOpaqueBrainStillGetsSeeThroughHoles)
{
    // An RGB picture cannot store alpha, so the result has to be ARGB whatever the format of its
    // source.
    TestBrain brain (brainSize, juce::Image::RGB);
    brain.addRoundHole (1, 75.0f, 50.0f, 10.0f);
    const auto cache = brain.render ({});

    EXPECT_EQ (cache.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (cache.getPixelAt (75, 50).getAlpha(), 0);
    EXPECT_EQ (cache.getPixelAt (20, 20), brainColour);
}

// The main point is that each call returns at all; the size check shows that a full picture still
// comes back.
TEST (DamageRender, BadMarksFieldsAndPixelListsAreHarmless)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        DamageMark mark;
    };

    for (const auto& c : { Case { "NaN centre", { 0, nan, nan, 10.0f, 1.0f, 1 } },
                           Case { "infinite centre", { 0, inf, -inf, 10.0f, 1.0f, 2 } },
                           Case { "huge radius", { 0, 50.0f, 50.0f, 1.0e30f, 1.0f, 3 } },
                           Case { "infinite radius", { 0, 50.0f, 50.0f, inf, 1.0f, 4 } },
                           Case { "NaN radius", { 0, 50.0f, 50.0f, nan, 1.0f, 5 } },
                           Case { "negative radius", { 0, 50.0f, 50.0f, -30.0f, 1.0f, 6 } },
                           Case { "zone out of range", { 7, 50.0f, 50.0f, 10.0f, 1.0f, 7 } },
                           Case { "far outside", { 0, -1.0e8f, 3.0e8f, 10.0f, 1.0f, 8 } } })
    {
        TestBrain brain;
        brain.fields[2].assign (3, -1.0f);                     // wrong size: ignored
        // One pixel just past each edge: left, top, right and bottom.
        brain.zonePixels[2] = { { -1, 5 }, { 5, -1 }, { brainSize, 0 }, { 0, brainSize } };
        brain.fields[1][0] = nan;

        const auto cache = brain.render ({ c.mark }, { nan, inf, -inf, 2.0f, 0, 0 });
        ASSERT_EQ (cache.getBounds(), brain.image.getBounds()) << c.what;
    }

    const std::vector<DamageMark> noMarks;
    const vexmora::ZonePixelLists noPixels;
    const vexmora::ZoneFields noFields;
    // A null picture gives a null result, not an empty canvas.
    EXPECT_TRUE (vexmora::renderDamagedBrain ({ juce::Image(), noPixels, noFields, {}, noMarks, blood }).isNull());
}

TEST (DamageRender, ACacheOfAnotherSizeGetsNoSplatter)
{
    TestBrain brain;
    juce::Image smaller (juce::Image::ARGB, 10, 10, true);
    smaller.clear (smaller.getBounds(), brainColour);
    // splatterBlood paints into its first argument, so the state to compare with has to be copied
    // beforehand.
    const auto before = smaller.createCopy();

    vexmora::splatterBlood (smaller, brain.image, { { 0, 5.0f, 5.0f, 40.0f, 1.0f, 1 } }, blood);
    EXPECT_TRUE (samePixels (smaller, before));
}

TEST (DamageRender, DeteriorationTextReadsLikeAStreamedDouble)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Like a default output stream, the text keeps up to six significant digits and drops trailing
    // zeros. The float 0.07f is not exactly 0.07, yet it still reads as 7.
    for (const auto& c : { Case { 0.123f, "12.3% deterioration" }, Case { 0.5f, "50% deterioration" },
                           Case { 1.0f, "100% deterioration" }, Case { 0.0f, "0% deterioration" },
                           Case { 0.001f, "0.1% deterioration" }, Case { 0.999f, "99.9% deterioration" },
                           Case { 0.457f, "45.7% deterioration" }, Case { 0.07f, "7% deterioration" } })
        EXPECT_EQ (vexmora::deteriorationText (c.value), juce::String (c.text)) << c.value;
}

TEST (DamageRender, HoverBoxFollowsThePointerAndStaysOnTheCanvas)
{
    struct Case
    {
        juce::Point<float> pointer, origin;
    };

    // The box sits 18 right of and below the pointer, held to 10 to 1250 across and 10 to 790
    // down. (1232, 772) just reaches both upper limits, and (-40, -40) would give -22 and is
    // raised to 10.
    for (const auto& c : { Case { { 100, 200 }, { 118, 218 } }, Case { { 1500, 400 }, { 1250, 418 } },
                           Case { { 1232, 772 }, { 1250, 790 } }, Case { { 1400, 860 }, { 1250, 790 } },
                           Case { { -40, -40 }, { 10, 10 } }, Case { { 0, 700 }, { 18, 718 } } })
        EXPECT_EQ (vexmora::hoverBoxOrigin (c.pointer), c.origin) << c.pointer.toString();
}
