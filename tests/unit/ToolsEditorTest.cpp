/*
 * Works the editor through made-up presses, drags, moves and timer ticks, then checks the marks,
 * zone damage, saved state, tools and panels that result. Positions exist in three spaces: editor
 * pixels, design units and brain points on a 480 by 400 grid, and the fixture's helpers convert
 * between them. A press applies the current tool at once, while repeats of a held button come from
 * timerCallback, which the tests call by hand to get an exact number of steps.
 */
#include "tests/unit/EditorShellTestSupport.h"

#include "engine/StateNames.h"

namespace
{
class ToolsEditor : public editortest::EditorFixture
{
protected:
    /** Centre of a zone's pixels (its middle pixel in reading order), as a brain point. */
    juce::Point<float> zoneMiddle (int zone) const
    {
        // The middle entry of the list is a pixel of the zone itself, which the centre of its
        // bounds need not be for a curved shape. The zone must have at least one pixel.
        const auto& pixels = EditorStateProbe::zonePixels (*editor)[(size_t) zone];
        return pixels[pixels.size() / 2].toFloat();
    }

    /** Brain point that a press at the editor position maps to (the mapping loses a little precision). */
    juce::Point<float> brainPointOf (juce::Point<float> editorPoint) const
    {
        const auto design = EditorStateProbe::toDesign (*editor, editorPoint);
        // In design units the brain's box starts at (585, 330) and measures 400 by 333. Design x
        // 785 is halfway across, so it gives 480 * 200 / 400 = 240.
        return { 480.0f * (design.x - 585.0f) / 400.0f, 400.0f * (design.y - 330.0f) / 333.0f };
    }

    // A state without a damage child gives an invalid tree with no children, so this returns 0
    // there too.
    int stateMarkCount() const
    {
        return processor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks).getNumChildren();
    }

    void pressAtDesign (juce::Point<float> design, bool rightButton = false) { pressAt (editorPointOfDesign (design), rightButton); }
};
} // namespace

TEST_F (ToolsEditor, HammerStrikeMakesOneHoleAndReportsTheDamage)
{
    pickTool (ToolKind::hammer);
    const auto target = editorPointOf (zoneMiddle (2));

    pressAt (target);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 2);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 42.0f);
    // The first mark's seed is the zone times 31, here 62. Later marks add 137 for each one before
    // them, as the test without a tool shows.
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].seed, 2 * 31);
    EXPECT_GT (parameterValue (2), 0.0f);
    EXPECT_EQ (parameterValue (3), 0.0f);
    EXPECT_EQ (stateMarkCount(), 1);
    EXPECT_TRUE (EditorStateProbe::cacheDirty (*editor));
    EXPECT_FALSE (EditorStateProbe::repeatApply (*editor));

    dragTo (target + juce::Point<float> (30.0f, 0.0f));
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << "a hammer drag or a held hammer does nothing";
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 42.0f);
    release();

    const auto centre = editorPointOf (juce::Point<float> (EditorStateProbe::marks (*editor)[0].x, EditorStateProbe::marks (*editor)[0].y));
    // Twenty brain points are 20 * 400 / 480, about 16.7 design units, and the design scale turns
    // those into editor pixels.
    const auto aside = centre + juce::Point<float> (20.0f * 400.0f / 480.0f * EditorStateProbe::designScale (*editor), 0.0f);
    const auto& hole = EditorStateProbe::marks (*editor)[0];
    // Worked out before the press, because hole refers to the live mark that the blow is about to
    // change. It maps the editor position back to the brain, so the expected radius includes the
    // precision lost on the way.
    const auto distance = brainPointOf (aside).getDistanceFrom ({ hole.x, hole.y });
    pressAt (aside);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    // A blow inside an existing hole widens it instead of adding another: about 20 + 33.6 = 53.6,
    // up from 42.
    EXPECT_NEAR (EditorStateProbe::marks (*editor)[0].radius, distance + 33.6f, 1.0e-3f);
    EXPECT_NEAR (distance, 20.0f, 0.01f);
}

TEST_F (ToolsEditor, HealedHoleStruckAgainIsWholeAgain)
{
    pickTool (ToolKind::hammer);
    const auto target = editorPointOf (zoneMiddle (4));
    pressAt (target);
    release();
    const auto fullDamage = parameterValue (4);

    // Each right press takes 0.1 off the strength, so five of them bring it from 1 to 0.5.
    for (int i = 0; i < 5; ++i)
    {
        pressAt (target, true);
        release();
    }
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_NEAR (EditorStateProbe::marks (*editor)[0].strength, 0.5f, 1.0e-5f);
    EXPECT_LT (parameterValue (4), fullDamage);

    // The blow lands on the weakened hole and restores its strength, rather than stacking a second
    // mark on top.
    pressAt (target);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].strength, 1.0f);
    EXPECT_NEAR (parameterValue (4), fullDamage, 0.0005f);
}

TEST_F (ToolsEditor, WithoutToolEachTickOfAHeldButtonAddsAHole)
{
    const auto target = editorPointOf (zoneMiddle (1));
    pressAt (target);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 27.0f);
    EXPECT_TRUE (EditorStateProbe::repeatApply (*editor));

    // The press made the first hole and each tick adds one, which gives three.
    EditorStateProbe::timerCallback (*editor);
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 3u);
    // Zone 1 gives 31 and the two earlier marks give 2 * 137, so the third seed is 305.
    EXPECT_EQ (EditorStateProbe::marks (*editor)[2].seed, 31 + 2 * 137);

    release();
    // This tick shows that the release ended the repeat.
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 3u);
    EXPECT_FALSE (EditorStateProbe::repeatApply (*editor));
}

TEST_F (ToolsEditor, ScalpelDragCutsEveryFourPixels)
{
    // At 1536 x 864 with a 400 x 333 brain, editor pixels are brain pixels (offset by the brain's origin).
    editor->setSize (1536, 864);
    installBrain (editortest::ovalBrain (400, 333));
    const juce::Point<float> brainOrigin (585.0f, 330.0f);

    pickTool (ToolKind::scalpel);
    pressAt (brainOrigin + juce::Point<float> (150.0f, 160.0f));
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].radius, 6.0f);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 2);
    EXPECT_TRUE (EditorStateProbe::hasLastCutPoint (*editor));

    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << "held still the scalpel adds nothing";

    // The drag covers 40 pixels, so it adds ten cuts at x 154, 158 and so on up to 190, after the
    // one from the press.
    dragTo (brainOrigin + juce::Point<float> (190.0f, 160.0f));
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 11u);
    for (size_t i = 1; i < EditorStateProbe::marks (*editor).size(); ++i)
    {
        // Whole numbers this small are exact as floats, so the positions can be compared without a
        // tolerance.
        EXPECT_EQ (EditorStateProbe::marks (*editor)[i].x, 150.0f + 4.0f * (float) i) << i;
        EXPECT_EQ (EditorStateProbe::marks (*editor)[i].zone, 2);
    }

    // Steps that cross into the next zone keep the zone of the pointer's event.
    dragTo (brainOrigin + juce::Point<float> (250.0f, 160.0f));
    EXPECT_EQ (EditorStateProbe::marks (*editor).back().zone, 3);
    // Mark 12 is only the second step of this drag, at x 198, yet it already has the zone found at
    // x 250.
    EXPECT_EQ (EditorStateProbe::marks (*editor)[12].zone, 3);

    // The release drops the last cut point, so the next press starts a new cut instead of
    // continuing from x 250.
    release();
    EXPECT_FALSE (EditorStateProbe::hasLastCutPoint (*editor));
    const auto count = EditorStateProbe::marks (*editor).size();
    pressAt (brainOrigin + juce::Point<float> (190.0f, 160.0f));
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), count + 1) << "the first cut of a press lands even on an earlier one";
}

TEST_F (ToolsEditor, TenHealStepsClearOnlyTheZoneUnderThePointer)
{
    pickTool (ToolKind::hammer);
    pressAt (editorPointOf (zoneMiddle (0)));
    release();
    pressAt (editorPointOf (zoneMiddle (5)));
    release();
    ASSERT_GT (parameterValue (0), 0.0f);

    const auto zone0 = editorPointOf (zoneMiddle (0));
    pressAt (zone0, true);
    EXPECT_TRUE (EditorStateProbe::repeatHeal (*editor));
    // The press healed once and these eight ticks make nine steps, leaving a strength of about
    // 0.1. The mark must still exist here, and the tenth step removes it.
    for (int tick = 0; tick < 8; ++tick)
        EditorStateProbe::timerCallback (*editor);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 2u);
    EditorStateProbe::timerCallback (*editor);
    release();

    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 5);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].strength, 1.0f);
    // With no mark left in the zone, its damage is exactly zero and not just a small remainder.
    EXPECT_EQ (parameterValue (0), 0.0f);
    EXPECT_GT (parameterValue (5), 0.0f);
    EXPECT_EQ (stateMarkCount(), 1);
}

TEST_F (ToolsEditor, RightDragKeepsHealingWherever)
{
    pickTool (ToolKind::scalpel);
    pressAt (editorPointOf (zoneMiddle (2)));
    release();

    // Zone 0 has no marks, so this press heals nothing and only begins the right-button hold.
    pressAt (editorPointOf (zoneMiddle (0)), true);
    dragTo (editorPointOf (zoneMiddle (2)), true);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << "a right drag only moves the healing point";
    // Ten ticks of 0.1 clear the full-strength cut in zone 2, which shows that healing follows the
    // pointer and not the place of the press.
    for (int tick = 0; tick < 10; ++tick)
        EditorStateProbe::timerCallback (*editor);
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
}

TEST_F (ToolsEditor, DamageNeedsABrainPixelButHealingDoesNot)
{
    // Every pixel is transparent, so none belongs to a zone although the press is within the
    // brain's box.
    installBrain (juce::Image (juce::Image::ARGB, 480, 400, true));

    pickTool (ToolKind::hammer);
    pressAt (editorPointOf ({ 240.0f, 200.0f }));
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
    // A blow that misses must not even create an empty damage child in the state.
    EXPECT_FALSE (processor.valueTreeState.state.getChildWithName (vexmora::stateNames::damageMarks).isValid());

    EditorStateProbe::brainImage (*editor) = {};
    // The values are zone, x, y, radius, strength and seed. Zone 3's mark has a strength of 0.1,
    // so one heal step is enough to remove it.
    EditorStateProbe::marks (*editor) = { { 3, 10.0f, 10.0f, 42.0f, 0.1f, 0 }, { 0, 10.0f, 10.0f, 42.0f, 1.0f, 0 } };
    // This maps to about (378, 204) on the brain, far from both marks at (10, 10). Healing goes by
    // zone and not by distance, and finds the zone without a brain image.
    pressAt (editorPointOfDesign ({ 900.0f, 500.0f }), true);
    ASSERT_EQ (EditorStateProbe::marks (*editor).size(), 1u);
    EXPECT_EQ (EditorStateProbe::marks (*editor)[0].zone, 0);
}

TEST_F (ToolsEditor, PressesOutsideTheBrainDoNothing)
{
    pickTool (ToolKind::none);
    // The box spans x 585 to 985 and y 330 to 663, so the first three points miss it by one unit
    // on the left, right and bottom, and the last is well above it.
    for (const auto design : { juce::Point<float> (584.0f, 400.0f), juce::Point<float> (986.0f, 400.0f),
                               juce::Point<float> (700.0f, 664.0f), juce::Point<float> (700.0f, 200.0f) })
    {
        pressAtDesign (design);
        EditorStateProbe::timerCallback (*editor);
        release();
    }

    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
    EXPECT_EQ (stateMarkCount(), 0);

    pressAt (editorPointOf (zoneMiddle (1)));
    // Moves the stored pointer without a drag event, so that the tick alone has to notice that it
    // is off the brain.
    EditorStateProbe::lastPointer (*editor) = editorPointOfDesign ({ 300.0f, 400.0f });
    EditorStateProbe::timerCallback (*editor);
    EXPECT_EQ (EditorStateProbe::marks (*editor).size(), 1u) << "a held button that left the brain adds nothing";
}

TEST_F (ToolsEditor, ToolIconsToggleWithEitherButtonAndHideTheCursor)
{
    pressAtDesign ({ 300.0f, 500.0f });
    EXPECT_EQ (EditorStateProbe::toolKind (*editor), ToolKind::hammer);
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));

    // Picking the scalpel replaces the hammer directly, so the hammer need not be put down first.
    pressAtDesign ({ 1100.0f, 300.0f }, true);
    EXPECT_EQ (EditorStateProbe::toolKind (*editor), ToolKind::scalpel);

    pressAtDesign ({ 1100.0f, 300.0f }, true);
    EXPECT_EQ (EditorStateProbe::toolKind (*editor), ToolKind::none);
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    pressAtDesign ({ 300.0f, 500.0f });
    pressAtDesign ({ 300.0f, 500.0f });
    EXPECT_EQ (EditorStateProbe::toolKind (*editor), ToolKind::none);
    // Both icons lie outside the brain's box, so none of these presses may leave a mark.
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
}

TEST_F (ToolsEditor, DragsAcrossToolIconsNeverChangeTheTool)
{
    const juce::Point<float> hammerIcon { 300.0f, 500.0f }, scalpelIcon { 1100.0f, 300.0f };
    // Each radius belongs to one tool, so the marks themselves show whether another tool was ever
    // used during the drag.
    const struct
    {
        ToolKind tool;
        float radius;
    } cases[] = { { ToolKind::none, 27.0f }, { ToolKind::scalpel, 6.0f }, { ToolKind::hammer, 42.0f } };

    for (const auto& c : cases)
    {
        // Cleared directly so that marks from the previous tool do not fail this tool's radius
        // check.
        EditorStateProbe::marks (*editor).clear();
        pickTool (c.tool);
        pressAt (editorPointOf (zoneMiddle (2)));

        // Over each icon twice: a drag event that acted as a press would toggle and toggle back.
        for (const auto icon : { scalpelIcon, scalpelIcon, hammerIcon, hammerIcon, scalpelIcon })
        {
            // An odd number of visits to the scalpel icon would also leave the wrong tool at the
            // end if drags could toggle it.
            dragTo (editorPointOfDesign (icon));
            EXPECT_EQ (EditorStateProbe::toolKind (*editor), c.tool) << (int) c.tool;
        }

        dragTo (editorPointOf (zoneMiddle (3)));
        release();
        EXPECT_EQ (EditorStateProbe::toolKind (*editor), c.tool) << (int) c.tool;
        // Without this the loop below would pass on an empty list.
        ASSERT_FALSE (EditorStateProbe::marks (*editor).empty());
        for (const auto& mark : EditorStateProbe::marks (*editor))
            EXPECT_EQ (mark.radius, c.radius) << (int) c.tool;
    }
}

TEST_F (ToolsEditor, PanelsAndTogglesFollowThePressRouting)
{
    // The design is 1536 units wide and fits this height at scale 1, so the spare 384 pixels are
    // split into margins of 192 on each side.
    editor->setSize (1920, 864);
    ASSERT_EQ (EditorStateProbe::designOffset (*editor), juce::Point<int> (192, 0));

    // Given in editor pixels, this is design x -182, in the left margin outside the design area.
    pressAt ({ 10.0f, 10.0f });
    EXPECT_TRUE (EditorStateProbe::optionsOpen (*editor)) << "the settings icon takes the left margin";

    pressAtDesign ({ 200.0f, 200.0f });
    EXPECT_FALSE (EditorStateProbe::showPercentage (*editor));

    // Opening the patient panel from the right margin also closes the options, which were still
    // open from the first press.
    pressAt ({ 1910.0f, 400.0f });
    EXPECT_TRUE (EditorStateProbe::patientPanelOpen (*editor)) << "the patient tab takes the right margin";
    EXPECT_FALSE (EditorStateProbe::optionsOpen (*editor));

    pickTool (ToolKind::none);
    pressAtDesign ({ 1400.0f, 500.0f });
    // The same point toggled the setting earlier. With the options closed it must leave the
    // setting as it was, which is off.
    pressAtDesign ({ 200.0f, 200.0f });
    EXPECT_TRUE (EditorStateProbe::patientPanelOpen (*editor)) << "the open panel swallows presses over it";
    EXPECT_FALSE (EditorStateProbe::showPercentage (*editor)) << "the option row is only live while the options are open";

    pressAtDesign ({ 1500.0f, 100.0f });
    EXPECT_FALSE (EditorStateProbe::patientPanelOpen (*editor));

    pressAtDesign ({ 150.0f, 50.0f });
    EXPECT_TRUE (EditorStateProbe::helpVisible (*editor));
    // The right button closes the help just as the left one opened it.
    pressAtDesign ({ 150.0f, 50.0f }, true);
    EXPECT_FALSE (EditorStateProbe::helpVisible (*editor));

    pressAtDesign ({ 50.0f, 50.0f });
    pressAtDesign ({ 420.0f, 130.0f });
    EXPECT_FALSE (EditorStateProbe::optionsOpen (*editor)) << "the options panel's cross closes it";
    EXPECT_TRUE (EditorStateProbe::marks (*editor).empty());
}

TEST_F (ToolsEditor, PointerMovesTrackTheZoneUnderIt)
{
    editor->mouseMove (mouseEvent (editorPointOf (zoneMiddle (4))));
    EXPECT_EQ (EditorStateProbe::hoverZone (*editor), 4);
    EXPECT_TRUE (EditorStateProbe::pointerInside (*editor));

    // The point is inside the brain's box but on a transparent pixel, so the box alone does not
    // decide the hover zone.
    editor->mouseMove (mouseEvent (editorPointOf ({ 1.0f, 1.0f })));
    EXPECT_EQ (EditorStateProbe::hoverZone (*editor), -1) << "a transparent corner of the brain is no zone";

    editor->mouseMove (mouseEvent (editorPointOf (zoneMiddle (1))));
    EXPECT_EQ (EditorStateProbe::hoverZone (*editor), 1);
    editor->mouseExit (mouseEvent ({ 0.0f, 0.0f }));
    EXPECT_EQ (EditorStateProbe::hoverZone (*editor), -1);
    EXPECT_FALSE (EditorStateProbe::pointerInside (*editor));

    pickTool (ToolKind::scalpel);
    // A chosen tool hides the cursor away from the brain as well, even though no zone is hovered
    // there.
    editor->mouseMove (mouseEvent (editorPointOfDesign ({ 100.0f, 400.0f })));
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    EXPECT_EQ (EditorStateProbe::hoverZone (*editor), -1);
}

TEST_F (ToolsEditor, EveryApplicationLeavesTheFieldARebuildWouldGive)
{
    const auto centre = zoneMiddle (3);
    // The offsets are in brain points, so each step keeps its distance from the zone's middle at
    // any editor size.
    const auto nudge = [&] (float dx, float dy) { return editorPointOf (centre + juce::Point<float> (dx, dy)); };

    struct Step { ToolKind tool; juce::Point<float> press; std::optional<juce::Point<float>> dragTo; bool right; };
    // The steps mix new holes, blows on existing ones, a dragged cut and a heal. The second blow
    // is about 25.5 from the first, inside its radius of 42, so it changes that hole instead of
    // adding one.
    const Step steps[] = {
        { ToolKind::hammer, nudge (0.0f, 0.0f), std::nullopt, false },
        { ToolKind::hammer, nudge (25.0f, 5.0f), std::nullopt, false },
        { ToolKind::hammer, nudge (0.0f, 0.0f), std::nullopt, false },
        { ToolKind::scalpel, nudge (-60.0f, 30.0f), nudge (20.0f, 40.0f), false },
        { ToolKind::none, nudge (50.0f, -20.0f), std::nullopt, false },
        { ToolKind::none, nudge (50.0f, -20.0f), std::nullopt, true },
        { ToolKind::hammer, nudge (-10.0f, 10.0f), std::nullopt, false },
    };

    // The editor updates the zone's field as it goes, and this compares it with one built afresh
    // from the marks. A failed ASSERT here leaves only the lambda, so later steps still run.
    const auto checkField = [&] (const char* when, size_t step)
    {
        std::vector<float> rebuilt;
        vexmora::buildZoneField (rebuilt, 480, 400, EditorStateProbe::marks (*editor), 3);
        ASSERT_EQ (EditorStateProbe::zoneFields (*editor)[3].size(), rebuilt.size()) << when << " " << step;
        // The floats must match exactly, since small differences from repeated updates could
        // otherwise build up unnoticed.
        EXPECT_TRUE (EditorStateProbe::zoneFields (*editor)[3] == rebuilt) << when << " " << step;
        // The field has to be current already, not merely flagged for a later rebuild.
        EXPECT_FALSE (EditorStateProbe::zoneFieldStale (*editor)[3]);
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        pickTool (steps[i].tool);
        pressAt (steps[i].press, steps[i].right);
        checkField ("press", i);

        if (steps[i].dragTo.has_value())
        {
            dragTo (*steps[i].dragTo);
            checkField ("drag", i);
        }

        release();
    }

    // A hole read from a state larger than a blow can make it shrinks when struck.
    EditorStateProbe::marks (*editor).push_back ({ 3, centre.x + 30.0f, centre.y, 200.0f, 1.0f, 9 });
    // The mark was pushed in without going through a tool, so the field is flagged as stale and
    // refreshed before the blow. Otherwise the blow would start from a field that lacks this hole.
    EditorStateProbe::zoneFieldStale (*editor)[3] = true;
    EditorStateProbe::updateZoneDamage (*editor, 3);
    pickTool (ToolKind::hammer);
    pressAt (nudge (30.0f, 0.0f));
    // The blow lands on the middle of the hole and brings its radius from 200 down to 96.
    EXPECT_EQ (EditorStateProbe::marks (*editor).back().radius, 96.0f);
    // A shrinking hole is the hard case for a running update: one that could only add damage would
    // leave the old outer rim in the field.
    checkField ("shrinking blow", 0);
}
