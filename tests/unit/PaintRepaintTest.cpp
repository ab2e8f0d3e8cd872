/*
 * Checks that the areas the editor asks to repaint are enough, and that the picture it keeps as
 * its EditorFace is renewed when it must be. EditorInAWindow catches each repaint request, paints
 * just those areas onto a simulated screen after every mouse or timer event, and can compare that
 * screen with a whole paint of the same state. The parameterised test runs a table of interactions
 * this way at several sizes. The remaining tests bound how much a pointer move may request and
 * swap kept faces for outdated ones.
 */
#include "canvas/DesignSpace.h"
#include "canvas/PluginEditor.h"
#include "engine/Parameters.h"
#include "support/EditorMouse.h"
#include "support/WindowPainting.h"
#include "EditorShellTestSupport.h"
#include "EditorSizes.h"
#include "ImageDifference.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const juce::File shippedSkins (juce::String (VEXMORA_SHIPPED_FILES_DIR) + "/skins");

/** The editor with the shipped default skin in a window painted as JUCE's Linux peer paints it: only
    the areas the editor asks for are painted onto what the screen already shows. */
class EditorInAWindow
{
public:
    EditorInAWindow (int width, int height, float displayScale)
    {
        EditorStateProbe::loadSkin (*editor, shippedSkins.getChildFile ("default"));
        editor->setSize (width, height);
        // Requests are collected in window coordinates instead of being painted at once. The
        // lambda uses `painting` when it is called, so no request may come while that pointer is
        // empty.
        EditorStateProbe::requestRepaint (*editor) = [this] (juce::Rectangle<int> area) { asked.add (painting->inWindow (area)); };
        useDisplayScale (displayScale);
    }

    ~EditorInAWindow() { painting.reset(); }

    void useDisplayScale (float displayScale)
    {
        // The old painting goes before the new one is made. With the assignment alone, both would
        // exist for the same editor for a moment.
        painting.reset();
        painting = std::make_unique<WindowPainting> (*editor, displayScale);
        painting->paintWhole();
    }

    void resize (int width, int height)
    {
        editor->setSize (width, height);
        painting->fitScreen();
        painting->paintWhole();  // the framework repaints a resized window whole
        asked.clear();
    }

    void paintWhatWasAsked()
    {
        painting->paint (asked);
        asked.clear();
    }

    // Uses the editor's size at the time of the call, so the same design point stays on the same
    // feature after a resize.
    juce::Point<float> at (float designX, float designY) const
    {
        return DesignSpace::forEditorSize (editor->getWidth(), editor->getHeight()).toEditor (designX, designY);
    }

    void move (float x, float y) { editor->mouseMove (mouseEventAt (*editor, at (x, y))); paintWhatWasAsked(); }
    void press (float x, float y, bool right = false) { editor->mouseDown (mouseEventAt (*editor, at (x, y), right)); paintWhatWasAsked(); }
    // Releasing and leaving happen at the last pointer position, so neither adds a movement of its
    // own to the areas asked for.
    void release() { editor->mouseUp (mouseEventAt (*editor, EditorStateProbe::lastPointer (*editor))); paintWhatWasAsked(); }
    void leave() { editor->mouseExit (mouseEventAt (*editor, EditorStateProbe::lastPointer (*editor))); paintWhatWasAsked(); }

    /** A drag event with the repaint throttle open, as when 33 ms have passed since the last one. */
    void drag (float x, float y)
    {
        EditorStateProbe::lastRepaintMs (*editor) = 0;
        editor->mouseDrag (mouseEventAt (*editor, at (x, y)));
        paintWhatWasAsked();
    }

    void tick() { EditorStateProbe::timerCallback (*editor); paintWhatWasAsked(); }

    /** What the screen shows now against a whole paint of the same state. */
    ImageDifference againstAWholePaint()
    {
        // A juce::Image is a shared handle, so without createCopy() the whole paint would
        // overwrite the picture it is to be compared with. Afterwards the screen holds the whole
        // paint, which makes it the starting point for the next comparison.
        const auto shown = painting->screen.createCopy();
        painting->paintWhole();
        return differenceBetween (shown, painting->screen);
    }

    // Members are destroyed in reverse order, so the editor goes before its processor, and the
    // scratch home outlasts both.
    editortest::ScopedScratchHome home;
    VexmoraAudioProcessor processor;
    std::unique_ptr<VexmoraAudioProcessorEditor> editor = std::make_unique<VexmoraAudioProcessorEditor> (processor);
    std::unique_ptr<WindowPainting> painting;
    juce::RectangleList<int> asked;
};

struct RepaintCase
{
    const char* name;
    // `before` brings the editor into the starting state, and `change` is the part whose repaints
    // are judged.
    std::function<void (EditorInAWindow&)> before, change;
};

const juce::Point<float> hammerIcon { 350, 510 }, scalpelIcon { 1190, 500 }, helpIcon { 140, 40 }, settingsIcon { 40, 40 },
    patientTab { 1450, 450 };

void pick (EditorInAWindow& window, juce::Point<float> icon) { window.press (icon.x, icon.y); window.release(); }

void moveAcrossTheZonesAndTheWall (EditorInAWindow& window)
{
    // With the design grid of 200 x 111 cells from (585, 330), these points fall in zones 1, 2 and
    // 5, then outside the grid, then in zone 0, so the hover box moves, vanishes and returns.
    for (const auto& point : { juce::Point<float> (880, 400), { 705, 505 }, { 884, 604 }, { 1100, 200 }, { 700, 402 } })
        window.move (point.x, point.y);
}

void cutAcrossTheBrain (EditorInAWindow& window)
{
    window.press (680, 420);
    // Twelve steps of (12, 9), each 15 design units long, lead from (680, 420) to (824, 528).
    for (int step = 1; step <= 12; ++step)
        window.drag (680.0f + 12.0f * (float) step, 420.0f + 9.0f * (float) step);
    window.release();
    window.move (830, 530);
}

const RepaintCase repaintCases[] {
    { "idle", [] (auto& w) { w.move (700, 400); }, [] (auto& w) { w.tick(); w.tick(); } },
    { "hammer held over the zones with the hover box", [] (auto& w) { pick (w, hammerIcon); w.move (700, 400); },
      moveAcrossTheZonesAndTheWall },
    { "scalpel leaving the editor", [] (auto& w) { pick (w, scalpelIcon); w.move (800, 450); },
      [] (auto& w) { w.move (820, 470); w.leave(); } },
    { "help overlay", [] (auto& w) { pick (w, helpIcon); w.move (700, 400); }, moveAcrossTheZonesAndTheWall },
    { "options panel", [] (auto& w) { pick (w, settingsIcon); w.move (700, 400); }, moveAcrossTheZonesAndTheWall },
    { "patient panel during a stroke", [] (auto& w) { pick (w, patientTab); pick (w, scalpelIcon); }, cutAcrossTheBrain },
    { "after a stroke", [] (auto& w) { pick (w, scalpelIcon); }, cutAcrossTheBrain },
    { "hammer blow under the hover box", [] (auto& w) { pick (w, hammerIcon); w.move (760, 420); },
      [] (auto& w) { w.press (760, 420); w.release(); w.move (764, 424); } },
    { "healing", [] (auto& w) { pick (w, hammerIcon); w.press (760, 420); w.release(); },
      [] (auto& w) { w.press (760, 420, true); w.tick(); w.release(); w.move (770, 430); } },
    { "automation under the open patient file", [] (auto& w) { pick (w, patientTab); w.move (700, 400); },
      [] (auto& w)
      {
          // The value changes without a mouse event, as when a host automates it. Whatever it asks
          // for is painted only with the pointer move that follows.
          w.processor.valueTreeState.getParameter (vexmora::parameters::ids[2])->setValueNotifyingHost (0.42f);
          w.move (705, 405);
      } },
};

/** The framework's antialiased outlines do not come out bit for bit the same when painted in a small
    area as when painted whole: a few corner pixels of a rounded outline move by up to 19 steps of
    coverage. Anything left stale or painted wrong differs over hundreds of pixels. */
bool looksTheSame (const ImageDifference& difference)
{
    return difference.differingPixels <= 32 && difference.largestChannelStep <= 24;
}

class PartialRepaints : public ::testing::TestWithParam<EditorSize>
{
};

// Each change asks only for some areas; painted onto what the screen showed, they must give the
// picture a whole paint gives.
TEST_P (PartialRepaints, ShowWhatAWholePaintShows)
{
    const auto size = GetParam();

    for (const auto& repaintCase : repaintCases)
    {
        SCOPED_TRACE (repaintCase.name);
        // Each case gets a new window, so marks, tools and open panels do not carry over to the
        // next.
        EditorInAWindow window (size.width, size.height, size.displayScale);
        repaintCase.before (window);
        window.paintWhatWasAsked();
        // Confirms that the starting state was shown correctly and leaves a whole paint on the
        // screen, so the second comparison measures only what `change` did.
        const auto before = window.againstAWholePaint();
        ASSERT_TRUE (looksTheSame (before)) << before.differingPixels << " pixels differ, first at "
                                            << before.firstDifferingPixel.toString();

        repaintCase.change (window);
        const auto difference = window.againstAWholePaint();
        EXPECT_TRUE (looksTheSame (difference)) << difference.differingPixels << " pixels differ by up to "
                                                << difference.largestChannelStep << ", first at "
                                                << difference.firstDifferingPixel.toString()
                                                << ", window origin of the editor "
                                                << window.painting->inWindow ({}).getPosition().toString();
    }
}

// 800 x 450 at display scale 2 covers as many screen pixels as 1600 x 900 at scale 1, but reaches
// them through a scaled drawing context.
INSTANTIATE_TEST_SUITE_P (Sizes, PartialRepaints,
                          ::testing::Values (EditorSize { 800, 450, 1.0f }, EditorSize { 1600, 900, 1.0f },
                                             EditorSize { 800, 450, 2.0f }),
                          EditorSizeName());

TEST (PartialRepaintAreas, APointerMoveAsksOnlyForWhatFollowsThePointer)
{
    EditorInAWindow window (1600, 900, 1.0f);
    pick (window, hammerIcon);
    window.move (790, 480);

    // Calls the editor directly because window.move() would paint the requested areas and empty
    // the list before it could be examined.
    window.editor->mouseMove (mouseEventAt (*window.editor, window.at (800, 486)));
    const auto asked = window.asked.getBounds();
    EXPECT_FALSE (asked.isEmpty());
    // An eighth of the editor is 180000 pixels, measured on the box around all requests together.
    EXPECT_LT (asked.getWidth() * asked.getHeight(), 1600 * 900 / 8);

    // Most of the hammer's box is transparent, and only where its picture shows can the screen change.
    auto askedPixels = 0;
    // RectangleList keeps its rectangles from overlapping, so adding up their areas counts each
    // pixel once.
    for (const auto& area : window.asked)
        askedPixels += area.getWidth() * area.getHeight();
    // At scale 1.0417 the box is about 361 x 495, or some 178800 pixels, so fewer than about 89400
    // may be asked for.
    const auto hammerBox = EditorStateProbe::designScale (*window.editor) * juce::Point<float> (347, 475);
    EXPECT_LT ((float) askedPixels, hammerBox.x * hammerBox.y / 2.0f);
    window.paintWhatWasAsked();

    // A second move to the same point changes nothing on the screen, so it must ask for nothing.
    window.editor->mouseMove (mouseEventAt (*window.editor, window.at (800, 486)));
    EXPECT_TRUE (window.asked.isEmpty());
}

/** A face made for the editor as it was, labelled as if made for the editor as it is. */
void keepStale (VexmoraAudioProcessorEditor& editor, const vexmora::EditorFace& stale, vexmora::EditorFace::Key key)
{
    EditorStateProbe::face (editor) = stale;
    // The new key makes the old face look current, so the editor goes on using it instead of
    // making another.
    EditorStateProbe::face (editor).relabel (key);
}

int pixelsAStaleFaceGetsWrong (EditorInAWindow& window, const vexmora::EditorFace& stale, vexmora::EditorFace::Key key)
{
    keepStale (*window.editor, stale, key);
    window.painting->paintWhole();
    const auto staleScreen = window.painting->screen.createCopy();

    // An empty face forces a new one at the next paint. The editor keeps that correct face
    // afterwards, and the caller uses it as the outdated one for the next scale.
    EditorStateProbe::face (*window.editor) = {};
    window.painting->paintWhole();
    return differenceBetween (staleScreen, window.painting->screen).differingPixels;
}

TEST (EditorFace, FollowsResizesSkinLoadsAndDisplayScales)
{
    EditorInAWindow window (800, 450, 1.0f);
    pick (window, hammerIcon);
    window.move (760, 420);

    window.resize (1600, 900);
    EXPECT_EQ (window.againstAWholePaint().differingPixels, 0);
    // The first check paints twice with the kept face, which alone would agree even if the face
    // were outdated. Dropping it forces a new one, and no pixel may then differ.
    EditorStateProbe::face (*window.editor) = {};
    EXPECT_EQ (window.againstAWholePaint().differingPixels, 0) << "after a resize";

    // A skin load leaves the size and display scale as they were, so a face matched by those alone
    // would still seem current.
    EditorStateProbe::loadSkin (*window.editor, shippedSkins.getChildFile ("night_ward"));
    window.painting->paintWhole();
    const auto shown = window.painting->screen.createCopy();
    EditorStateProbe::face (*window.editor) = {};
    window.painting->paintWhole();
    EXPECT_EQ (differenceBetween (shown, window.painting->screen).differingPixels, 0) << "after a skin load";

    window.useDisplayScale (2.0f);
    const auto atScaleTwo = window.painting->screen.createCopy();
    EditorStateProbe::face (*window.editor) = {};
    window.painting->paintWhole();
    EXPECT_EQ (differenceBetween (atScaleTwo, window.painting->screen).differingPixels, 0) << "at display scale 2";
}

// The counterpart to the test above: it plants outdated faces on purpose, to show that such a
// comparison does notice them.
TEST (EditorFace, AStaleFaceIsCaughtAfterAResizeOrADisplayScaleChange)
{
    EditorInAWindow window (800, 450, 1.0f);
    // Copied before the resize, while the face still belongs to the 800 x 450 editor.
    const auto madeForTheSmallEditor = EditorStateProbe::face (*window.editor);
    window.resize (1600, 900);
    EXPECT_GT (pixelsAStaleFaceGetsWrong (window, madeForTheSmallEditor, { 1600, 900, 1.0f }), 100000);

    const auto madeForScaleOne = EditorStateProbe::face (*window.editor);
    window.useDisplayScale (2.0f);
    EXPECT_GT (pixelsAStaleFaceGetsWrong (window, madeForScaleOne, { 1600, 900, 2.0f }), 100000);
}
} // namespace
