#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Real pointer input for a hosted editor on the test's X display: xdotool's XTest events, as if a
    user moved the mouse, at pixels of the editor. */
namespace pointerinput
{
/** Editor pixels of a design point, for the editor's first size (800 x 450 shows the 1536 x 864
    design space at 800 / 1536, without margins). */
inline juce::Point<int> editorPixelOfDesign (float x, float y)
{
    constexpr auto scale = 800.0f / 1536.0f;
    return { juce::roundToInt (x * scale), juce::roundToInt (y * scale) };
}

/** Editor pixels of a point of the brain, given as fractions of the brain's width and height. */
inline juce::Point<int> editorPixelOfBrain (float u, float v)
{
    return editorPixelOfDesign (585.0f + 400.0f * u, 330.0f + 333.0f * v);
}

inline const auto hammerIcon = editorPixelOfDesign (345.0f, 520.0f);
inline const auto scalpelIcon = editorPixelOfDesign (1180.0f, 510.0f);

// Points on opaque pixels of the shipped brain, in the zones of emotion, memory, space and comprehension.
inline const auto inEmotion = editorPixelOfBrain (0.3f, 0.15f);
inline const auto inMemory = editorPixelOfBrain (0.7f, 0.15f);
inline const auto inSpace = editorPixelOfBrain (0.25f, 0.5f);
inline const auto inComprehension = editorPixelOfBrain (0.3f, 0.8f);

inline const juce::File xdotool { "/usr/bin/xdotool" };

/** Moves and presses the pointer over an editor whose top-left screen pixel `editorOrigin` gives;
    after each step `letHostRun` lets the host run for the given milliseconds, so that the editor
    takes the events. */
class ScreenPointer
{
public:
    ScreenPointer (std::function<juce::Point<int>()> editorOriginToUse, std::function<void (int)> letHostRunToUse)
        : editorOrigin (std::move (editorOriginToUse)), letHostRun (std::move (letHostRunToUse))
    {
    }

    /** False with a message when xdotool failed; the step's host time has run either way. */
    bool click (juce::Point<int> editorPixel) { return run (joined (moveTo (editorPixel), { "click", "1" }), 300); }

    /** Presses the button at `from` and moves to `to` in steps of about 6 pixels (xdotool's
        synchronous move waits for the pointer to move, so there is no step to where it is). */
    bool pressAndMove (int button, juce::Point<int> from, juce::Point<int> to)
    {
        auto succeeded = run (joined (moveTo (from), { "mousedown", juce::String (button) }), 300);
        const auto steps = juce::roundToInt (from.getDistanceFrom (to) / 6.0f);

        for (int i = 1; i <= steps; ++i)
            succeeded = run (moveTo (from + (to - from) * i / steps), 30) && succeeded;

        letHostRun (300);
        return succeeded;
    }

    bool release (int button) { return run ({ "mouseup", juce::String (button) }, 300); }

    /** What the last failed xdotool run said. */
    const juce::String& failure() const { return lastFailure; }

private:
    static juce::StringArray joined (juce::StringArray first, const juce::StringArray& second)
    {
        first.addArray (second);
        return first;
    }

    juce::StringArray moveTo (juce::Point<int> editorPixel) const
    {
        const auto screen = editorOrigin() + editorPixel;
        return { "mousemove", "--sync", juce::String (screen.x), juce::String (screen.y) };
    }

    bool run (const juce::StringArray& commands, int thenRunMs)
    {
        juce::ChildProcess process;
        const auto succeeded = process.start (joined ({ xdotool.getFullPathName() }, commands))
                            && process.waitForProcessToFinish (10000)
                            && process.getExitCode() == 0;

        if (! succeeded)
            lastFailure = "xdotool " + commands.joinIntoString (" ") + " failed";

        letHostRun (thenRunMs);
        return succeeded;
    }

    std::function<juce::Point<int>()> editorOrigin;
    std::function<void (int)> letHostRun;
    juce::String lastFailure;
};
} // namespace pointerinput
