/*
 * Checks the damage model's free functions on small images and hand-made marks, with no editor
 * involved. The image is split into per-zone pixel lists, marks are carved into a field of signed
 * distances, and the share of listed pixels at or below zero is the damage. The same share can be
 * taken from a coverage object at a scaled radius, which is the kind of function the radius search
 * works on. The last tests turn marks into a tree and back, and fingerprint that tree to detect
 * changes.
 */
#include "tests/unit/EditorShellTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

DamageMark mark (int zone, float x, float y, float radius, float strength = 1.0f, int seed = 0)
{
    return { zone, x, y, radius, strength, seed };
}

// With a limit of 0 this counts destroyed pixels, as a field value of 0 or less lies inside a
// hole. A NaN fails the comparison and is not counted.
int countAtMost (const std::vector<float>& field, float limit)
{
    return (int) std::count_if (field.begin(), field.end(), [limit] (float value) { return value <= limit; });
}
} // namespace

TEST (DamageModelZones, ZoneAtCentresAndWavyBorders)
{
    struct Case { float u, v; int zone; };
    // Zones are numbered row by row in two columns and three rows, so the number is column + 2 *
    // row: the left column of the middle row is 2. A point exactly on the column border belongs to
    // the right side, as u = 0.5 at the top gives 1.
    const Case cases[] = {
        { 0.25f, 0.1f, 0 }, { 0.75f, 0.1f, 1 }, { 0.25f, 0.5f, 2 },
        { 0.75f, 0.5f, 3 }, { 0.25f, 0.9f, 4 }, { 0.75f, 0.9f, 5 },
        // The column border bends to u = 0.545 at mid height and sits at u = 0.5 at the top.
        { 0.52f, 0.5f, 2 }, { 0.55f, 0.5f, 3 }, { 0.5f, 0.0f, 1 }, { 0.49f, 0.0f, 0 },
        // The row borders wave with u: at u = 0.25 the first one lies at 0.3683, the second at 0.6461.
        { 0.25f, 0.36f, 0 }, { 0.25f, 0.37f, 2 }, { 0.25f, 0.64f, 2 }, { 0.25f, 0.65f, 4 },
        // Outside the unit square and for NaN the answer is still a zone.
        { -5.0f, -5.0f, 0 }, { 5.0f, 5.0f, 5 }, { notANumber, notANumber, 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::zoneAt (c.u, c.v), c.zone) << "u " << c.u << " v " << c.v;
}

TEST (DamageModelZones, ZonePixelsListEveryOpaquePixelOnceInReadingOrder)
{
    auto image = editortest::ovalBrain (48, 40);
    // One pixel inside the brain is made transparent and one corner gets an alpha of 1. The lists
    // must leave out the first and take the second, because any alpha above 0 counts as opaque.
    image.setPixelAt (24, 20, juce::Colours::transparentBlack);
    image.setPixelAt (0, 0, juce::Colour (0x01000000));

    const auto lists = vexmora::buildZonePixels (image);

    int listed = 0;
    for (int zone = 0; zone < vexmora::zoneCount; ++zone)
    {
        const auto& pixels = lists[(size_t) zone];
        EXPECT_FALSE (pixels.empty()) << zone;

        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const auto p = pixels[i];
            EXPECT_NE (image.getPixelAt (p.x, p.y).getAlpha(), 0);
            // Coordinates are divided by the full width and height, not by size - 1, so u and v
            // stay below 1.
            EXPECT_EQ (vexmora::zoneAt ((float) p.x / 48.0f, (float) p.y / 40.0f), zone);

            if (i > 0)
            {
                // The strict order of y * 48 + x proves both reading order and the absence of
                // duplicates: (47, 2) gives 143 and (0, 3) gives 144.
                EXPECT_LT (pixels[i - 1].y * 48 + pixels[i - 1].x, p.y * 48 + p.x);
            }
        }

        listed += (int) pixels.size();
    }

    int opaque = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            opaque += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;

    // Each listed pixel is opaque, in its own zone and not repeated, so equal totals mean that no
    // opaque pixel was missed.
    EXPECT_EQ (listed, opaque);
    EXPECT_EQ (lists[0].front(), juce::Point<int> (0, 0));

    for (const auto& pixels : vexmora::buildZonePixels (juce::Image()))
        EXPECT_TRUE (pixels.empty());
}

TEST (DamageModelZones, OpaquePixelTestRoundsAndClampsIntoTheImage)
{
    juce::Image image (juce::Image::ARGB, 10, 8, true);
    image.setPixelAt (0, 0, juce::Colours::red);
    image.setPixelAt (9, 7, juce::Colours::red);
    image.setPixelAt (5, 4, juce::Colours::red);

    struct Case { float x, y; bool opaque; };
    // (5.4, 3.6) rounds to the red pixel (5, 4), while 5.6 rounds to the clear column 6. Points
    // outside clamp to the nearest edge: (-30, -2) lands on (0, 0), (400, 90) on (9, 7), and
    // (-infinity, infinity) on the clear corner (0, 7).
    const Case cases[] = {
        { 5.0f, 4.0f, true }, { 5.4f, 3.6f, true }, { 5.6f, 4.0f, false }, { 4.4f, 4.0f, false },
        { -30.0f, -2.0f, true }, { 400.0f, 90.0f, true }, { -infinity, infinity, false }, { infinity, infinity, true },
        { notANumber, notANumber, true }, { 1.0f, 1.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vexmora::isOpaquePixel (image, { c.x, c.y }), c.opaque) << c.x << ", " << c.y;

    EXPECT_FALSE (vexmora::isOpaquePixel (juce::Image(), { 0.0f, 0.0f }));
}

TEST (DamageModelHoles, OutlineStaysBetweenThreeQuartersAndEightyNinePercentAndDependsOnSeed)
{
    for (const int seed : { 0, 7, 137, -3000, 4111 })
    {
        float smallest = 10.0f, largest = 0.0f;
        for (int step = 0; step < 3600; ++step)
        {
            // 3600 steps of a tenth of a degree cover one turn from -pi to pi. Dividing by the
            // radius turns the outline into a ratio that can be compared with fixed bounds.
            const auto ratio = vexmora::holeOutline (42.0f, (float) step * 0.00174533f - 3.1415927f, seed) / 42.0f;
            smallest = std::min (smallest, ratio);
            largest = std::max (largest, ratio);
        }

        EXPECT_GE (smallest, 0.75f - 1.0e-5f) << seed;
        EXPECT_LE (largest, 0.89f + 1.0e-5f) << seed;
        // A plain circle would have no spread, so this makes sure the outline really varies with
        // the angle.
        EXPECT_GT (largest - smallest, 0.02f) << seed;
    }

    int differingAngles = 0;
    for (int step = 0; step < 64; ++step)
    {
        const auto angle = (float) step * 0.1f;
        // The comparison adds 1 for each angle where the two seeds differ by more than 0.05
        // pixels. More than half of the 64 angles, which span about one turn, must differ.
        differingAngles += std::abs (vexmora::holeOutline (42.0f, angle, 31) - vexmora::holeOutline (42.0f, angle, 168)) > 0.05f;
    }
    EXPECT_GT (differingAngles, 32);
}

TEST (DamageModelHoles, HalfStrengthMarkDestroysRingOfSeventyFiveToEightyNinePercent)
{
    constexpr int size = 100;
    std::vector<float> field;
    // Strength scales the radius, so 42 at 0.5 acts as 21. The last argument selects the zone and
    // must equal the mark's zone for it to be carved.
    vexmora::buildZoneField (field, size, size, { mark (2, 50.0f, 50.0f, 42.0f, 0.5f, 99) }, 2);

    ASSERT_EQ (field.size(), (size_t) (size * size));

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto distance = std::hypot ((float) x - 50.0f, (float) y - 50.0f);
            const auto value = field[(size_t) (x + y * size)];

            // Up to 15.75 pixels from the centre is destroyed at every angle and beyond 18.69
            // nothing is. In between the result depends on the outline, so it is left unchecked.
            if (distance <= 0.75f * 21.0f - 0.01f)
            {
                EXPECT_LE (value, 0.0f) << x << ", " << y;
            }
            else if (distance > 0.89f * 21.0f + 0.01f)
            {
                EXPECT_GT (value, 0.0f) << x << ", " << y;
            }

            // A square reaching 21 pixels to each side has its corners about 29.7 away. Pixels
            // beyond that, plus one for rounding, must not have been written at all.
            if (distance > 21.0f * std::sqrt (2.0f) + 1.0f)
            {
                EXPECT_EQ (value, vexmora::unreachedFieldValue);
            }
        }
    }

    // A field value is the distance to the mark's centre minus the outline at that angle. At the
    // centre the distance is 0 and the angle is 0, which leaves the negative outline.
    const auto centre = field[50 + 50 * size];
    EXPECT_NEAR (centre, -vexmora::holeOutline (21.0f, 0.0f, 99), 1.0e-4f);
}

TEST (DamageModelHoles, FieldKeepsOnlyTheZonesMarksAndUnitesOverlaps)
{
    constexpr int size = 80;
    std::vector<float> both, left, right;
    const std::vector<DamageMark> marks { mark (1, 30.0f, 40.0f, 12.0f), mark (1, 45.0f, 40.0f, 12.0f, 1.0f, 5),
                                          mark (3, 60.0f, 60.0f, 20.0f) };
    vexmora::buildZoneField (both, size, size, marks, 1);
    vexmora::buildZoneField (left, size, size, { marks[0] }, 1);
    vexmora::buildZoneField (right, size, size, { marks[1] }, 1);

    // Taking the minimum joins overlapping holes: a pixel is destroyed when at least one mark's
    // value is 0 or less, whatever the order of the marks.
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_EQ (both[i], std::min (left[i], right[i])) << i;

    // This is the centre of the zone 3 mark. The zone 1 marks reach no further than x = 57 and y =
    // 52, so a written value here could only come from the wrong zone.
    EXPECT_EQ (both[60 + 60 * size], vexmora::unreachedFieldValue);
    EXPECT_GT (countAtMost (both, 0.0f), countAtMost (left, 0.0f));
}

TEST (DamageModelHoles, MarksThatMakeNoHoleOrAreHugeStayBounded)
{
    constexpr int width = 40, height = 30;
    struct Case { const char* name; DamageMark mark; int destroyed; };
    // A zero radius on a pixel centre gives distance 0 minus outline 0, which would count as
    // destroyed, so marks without a positive reach have to be skipped. Infinite and huge radii
    // need the carved area clamped to the image, where they destroy all 1200 pixels. In the last
    // case radius times strength overflows to infinity.
    const Case cases[] = {
        { "zero strength", mark (0, 20.0f, 15.0f, 10.0f, 0.0f), 0 },
        { "negative strength", mark (0, 20.0f, 15.0f, 10.0f, -1.0f), 0 },
        { "zero radius on a pixel centre", mark (0, 20.0f, 15.0f, 0.0f), 0 },
        { "negative radius", mark (0, 20.0f, 15.0f, -10.0f), 0 },
        { "NaN centre", mark (0, notANumber, 15.0f, 10.0f), 0 },
        { "NaN radius", mark (0, 20.0f, 15.0f, notANumber), 0 },
        { "NaN strength", mark (0, 20.0f, 15.0f, 10.0f, notANumber), 0 },
        { "far away", mark (0, 1.0e30f, -1.0e30f, 10.0f), 0 },
        { "infinite centre", mark (0, infinity, 15.0f, 10.0f), 0 },
        { "huge radius", mark (0, 20.0f, 15.0f, 1.0e30f), width * height },
        { "infinite radius", mark (0, 20.0f, 15.0f, infinity), width * height },
        { "infinite reach from far away", mark (0, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f), width * height },
    };

    for (const auto& c : cases)
    {
        std::vector<float> field;
        vexmora::buildZoneField (field, width, height, { c.mark }, 0);
        // Even a mark that makes no hole must leave a field of full size, because measuring
        // indexes into it.
        ASSERT_EQ (field.size(), (size_t) (width * height)) << c.name;
        EXPECT_EQ (countAtMost (field, 0.0f), c.destroyed) << c.name;
    }
}

TEST (DamageModelHoles, FieldOfAnotherSizeIsNeverWrittenOutOfBounds)
{
    // The vector has 10 entries while the call claims 40 x 30. The mark would cover the first
    // pixels, so a carve that went ahead would show in the count as well as run past the end.
    std::vector<float> tooSmall (10, vexmora::unreachedFieldValue);
    vexmora::carveMarkIntoField (tooSmall, 40, 30, mark (0, 5.0f, 5.0f, 30.0f));
    EXPECT_EQ (countAtMost (tooSmall, 0.0f), 0);

    std::vector<float> empty;
    vexmora::buildZoneField (empty, 0, 30, { mark (0, 5.0f, 5.0f, 30.0f) }, 0);
    EXPECT_TRUE (empty.empty());
}

TEST (DamageModelMeasure, DestroyedFractionCountsZonePixelsInsideTheField)
{
    const std::vector<float> field { -1.0f, 0.0f, 0.5f, 100000.0f, -3.0f, 2.0f };    // 3 x 2
    struct Case { std::vector<juce::Point<int>> pixels; float fraction; };
    // A pixel is looked up at x + y * 3. The second case reads -1, 0, 0.5 and 100000, so two of
    // four are destroyed. In the last case two pixels lie outside the field: they still count in
    // the total but not as destroyed, giving 1/3. No pixels gives 0 instead of a division by zero.
    const Case cases[] = {
        { {}, 0.0f },
        { { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 } }, 0.5f },
        { { { 1, 1 }, { 0, 0 } }, 1.0f },
        { { { 2, 1 }, { 2, 0 } }, 0.0f },
        { { { 0, 0 }, { 0, 5 }, { -9, -9 } }, 1.0f / 3.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (vexmora::destroyedFraction (c.pixels, field, 3), c.fraction) << c.pixels.size();
}

TEST (DamageModelMeasure, CoverageAgreesWithTheFieldOfTheSameMarks)
{
    const auto image = editortest::ovalBrain (120, 100);
    const auto pixels = vexmora::buildZonePixels (image);

    // The sets cover a single hole, overlapping holes of different strength, centres outside the
    // image, and no marks.
    const std::vector<std::vector<DamageMark>> markSets {
        { mark (0, 30.0f, 25.0f, 42.0f, 1.0f, 31) },
        { mark (0, 30.0f, 25.0f, 12.0f, 0.4f, 168), mark (0, 40.0f, 30.0f, 20.0f, 1.0f, 305) },
        { mark (0, -5.0f, -5.0f, 30.0f), mark (0, 200.0f, 200.0f, 300.0f, 0.2f, 9) },
        {},
    };

    for (const auto& marks : markSets)
    {
        std::vector<float> field;
        vexmora::buildZoneField (field, 120, 100, marks, 0);
        // A factor of 1 leaves the radii unscaled, so coverage and field must give the same share.
        // If they drifted apart, a fitted radius would miss its target once the zone is measured
        // through its field.
        EXPECT_FLOAT_EQ (vexmora::ZoneCoverage (pixels[0], marks, 120, 100).fractionAt (1.0f),
                         vexmora::destroyedFraction (pixels[0], field, 120))
            << marks.size();
    }

    EXPECT_FLOAT_EQ (vexmora::ZoneCoverage (pixels[0], { mark (0, 30.0f, 25.0f, 1000.0f) }, 120, 100).fractionAt (1.0f), 1.0f);
    // With no pixels the share must be 0 rather than the NaN of 0 / 0, even under a mark that
    // covers everything.
    EXPECT_EQ (vexmora::ZoneCoverage ({}, { mark (0, 30.0f, 25.0f, 1000.0f) }, 120, 100).fractionAt (1.0f), 0.0f);
}

TEST (DamageModelFitting, SearchFindsTheTargetOrStopsAtItsLimits)
{
    struct Case
    {
        const char* name;
        std::function<float (float)> damage;
        float target;
        float expectedFactor;   // negative: any factor whose damage is within 0.005 of the target
    };

    const auto quadratic = [] (float k) { return std::min (1.0f, 0.1f * k * k); };
    // The factor stays between 1/16 and 16. For the step case, doubling from 1 brackets the jump
    // between 1 and 2, and eight halvings narrow that to 1.296875 and 1.30078125, of which the
    // upper bound is returned. The quadratic cases have exact answers: a target of 0.4 needs a
    // factor of 2.
    const Case cases[] = {
        { "grow to reach", quadratic, 0.4f, -1.0f },
        { "shrink to reach", quadratic, 0.02f, -1.0f },
        { "exactly at factor one", quadratic, 0.1f, -1.0f },
        { "unreachable stays at sixteen", [] (float k) { return std::min (0.3f, 0.01f * k); }, 0.9f, 16.0f },
        // Bisection from 1/16 to 1 that never meets the target ends at its upper bound.
        { "never low enough", [] (float) { return 0.5f; }, 0.2f, 0.0625f + 0.9375f / 256.0f },
        { "step across the target", [] (float k) { return k < 1.3f ? 0.2f : 0.6f; }, 0.4f, 1.30078125f },
    };

    for (const auto& c : cases)
    {
        int evaluations = 0;
        const auto counted = [&] (float k) { ++evaluations; return c.damage (k); };
        const auto factor = vexmora::fitRadiusFactor (counted, c.target);

        // Each evaluation measures a whole zone in real use, so the search has to stop after a
        // bounded number of steps even if the target cannot be met.
        EXPECT_LE (evaluations, 15) << c.name;
        if (c.expectedFactor < 0.0f)
        {
            EXPECT_NEAR (c.damage (factor), c.target, 0.005f) << c.name << " factor " << factor;
        }
        else
        {
            EXPECT_FLOAT_EQ (factor, c.expectedFactor) << c.name;
        }
    }
}

TEST (DamageModelTree, MarksRoundTripInOrderWithTheirOwnTypes)
{
    // Foreign zones, a centre off the image, zero strength and the largest int seed must all pass
    // through unchanged: the tree code stores marks and does not judge them.
    const std::vector<DamageMark> marks { mark (0, 1.5f, 2.25f, 42.0f, 1.0f, 0), mark (7, 300.125f, 10.0f, 6.0f, 0.3f, -12345),
                                          mark (-2, -4.0f, 1.0e6f, 96.0f, 0.0f, 2147483647) };
    const auto tree = vexmora::marksToTree (marks);

    EXPECT_EQ (tree.getType().toString(), "DamageMarks");
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), 3);

    const auto first = tree.getChild (0);
    EXPECT_EQ (first.getType().toString(), "Mark");
    const char* order[] = { "zone", "x", "y", "radius", "strength", "seed" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (first.getPropertyName (i).toString(), order[i]);
    // Whole numbers are stored as int and the rest as double. A float widens to double and back
    // without loss, which is what allows the exact comparisons below.
    EXPECT_TRUE (first.getProperty ("zone").isInt());
    EXPECT_TRUE (first.getProperty ("x").isDouble());
    EXPECT_TRUE (first.getProperty ("strength").isDouble());
    EXPECT_TRUE (first.getProperty ("seed").isInt());

    // Through XML, as a host state or a patient file carries it: every value comes back as text.
    const auto reread = vexmora::marksFromTree (juce::ValueTree::fromXml (*tree.createXml()));
    ASSERT_EQ (reread.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
    {
        EXPECT_EQ (reread[i].zone, marks[i].zone) << i;
        EXPECT_EQ (reread[i].x, marks[i].x) << i;
        EXPECT_EQ (reread[i].y, marks[i].y) << i;
        EXPECT_EQ (reread[i].radius, marks[i].radius) << i;
        EXPECT_EQ (reread[i].strength, marks[i].strength) << i;
        EXPECT_EQ (reread[i].seed, marks[i].seed) << i;
    }
}

TEST (DamageModelTree, ReadingTakesDefaultsSkipsOtherChildrenAndSurvivesNonsense)
{
    juce::ValueTree tree ("DamageMarks");
    tree.appendChild (juce::ValueTree ("Mark").setProperty ("zone", 3, nullptr).setProperty ("radius", 42.0, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("Splat").setProperty ("zone", 1, nullptr), nullptr);
    // The type name is matched without regard to case, so "mark" and "MARK" are read while "Splat"
    // is skipped, leaving three of the four children.
    tree.appendChild (juce::ValueTree ("mark").setProperty ("strength", -0.5, nullptr), nullptr);
    tree.appendChild (juce::ValueTree ("MARK")
                          .setProperty ("zone", 1.0e300, nullptr)
                          .setProperty ("seed", -1.0e300, nullptr)
                          .setProperty ("x", "not a number", nullptr)
                          .setProperty ("y", 1.0e300, nullptr),
                      nullptr);

    const auto marks = vexmora::marksFromTree (tree);
    ASSERT_EQ (marks.size(), 3u);

    EXPECT_EQ (marks[0].zone, 3);
    EXPECT_EQ (marks[0].x, 0.0f);
    EXPECT_EQ (marks[0].radius, 42.0f);
    EXPECT_EQ (marks[0].strength, 1.0f);
    EXPECT_EQ (marks[0].seed, 0);

    EXPECT_EQ (marks[1].strength, -0.5f);

    // Values beyond the int range clamp to its ends. The unreadable text for x becomes 0, while
    // 1e300 is too large for a float and arrives as infinity, so code that uses marks must cope
    // with infinite values.
    EXPECT_EQ (marks[2].zone, std::numeric_limits<int32_t>::max());
    EXPECT_EQ (marks[2].seed, std::numeric_limits<int32_t>::min());
    EXPECT_EQ (marks[2].x, 0.0f);
    EXPECT_TRUE (std::isinf (marks[2].y));

    EXPECT_TRUE (vexmora::marksFromTree (juce::ValueTree()).empty());
}

TEST (DamageModelTree, FingerprintFollowsEveryValueAndEveryChild)
{
    const auto base = vexmora::marksToTree ({ mark (1, 10.0f, 20.0f, 42.0f, 1.0f, 31) });
    const auto baseFingerprint = vexmora::MarksFingerprint (base);

    EXPECT_FALSE (baseFingerprint.isEmpty());
    EXPECT_EQ (vexmora::MarksFingerprint (base.createCopy()), baseFingerprint);
    EXPECT_TRUE (vexmora::MarksFingerprint (juce::ValueTree()).isEmpty());
    // A marks tree without children gives the same empty fingerprint as no tree, so the two states
    // count as equal.
    EXPECT_TRUE (vexmora::MarksFingerprint (juce::ValueTree ("DamageMarks")).isEmpty());

    for (const char* property : { "zone", "x", "y", "radius", "strength", "seed" })
    {
        // The copy has to be deep. Assigning base would share its data, and each change would then
        // pile up in base itself.
        auto changed = base.createCopy();
        // The value 2 differs from all six values in base, so each pass is a real change.
        changed.getChild (0).setProperty (property, 2, nullptr);
        EXPECT_NE (vexmora::MarksFingerprint (changed), baseFingerprint) << property;
    }

    // The fingerprint covers children that reading skips, so a foreign child alone is enough to
    // make the tree count as changed.
    auto withOtherChild = base.createCopy();
    withOtherChild.appendChild (juce::ValueTree ("Splat"), nullptr);
    EXPECT_NE (vexmora::MarksFingerprint (withOtherChild), baseFingerprint);
}
