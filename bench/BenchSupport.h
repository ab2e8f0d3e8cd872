#pragma once

#include "canvas/DamageModel.h"
#include "canvas/PluginEditor.h"
#include "canvas/ToolRules.h"
#include "tests/support/EditorStateProbe.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace bench
{
/** An opaque oval standing in for a skin's brain picture. */
inline juce::Image ovalBrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::pink);
    g.fillEllipse (image.getBounds().toFloat());
    return image;
}

/** Gives the editor a brain picture, its zones' pixels and a cache to rebuild. */
inline void showBrain (VexmoraAudioProcessorEditor& editor, const juce::Image& brain)
{
    EditorStateProbe::brainImage (editor) = brain;
    EditorStateProbe::zonePixels (editor) = vexmora::buildZonePixels (EditorStateProbe::brainImage (editor));
    EditorStateProbe::invalidateDamageRender (editor);
}

/** `count` marks made by the tools' own rules at random spots of the brain: scalpel strokes of up to
    20 drag events (6 in 10 actions), presses held still without a tool for up to `longestHold` ticks
    of 100 ms (3 in 10), hammer blows (1 in 10). */
inline std::vector<DamageMark> toolMadeMarks (const juce::Image& brain, size_t count, int longestHold, juce::int64 seed = 20261218)
{
    namespace tools = vexmora::tools;
    std::vector<DamageMark> marks;
    juce::Random random (seed);
    const auto width = (float) brain.getWidth(), height = (float) brain.getHeight();

    const auto randomBrainPoint = [&]
    {
        for (;;)
        {
            const juce::Point<float> point (random.nextFloat() * width, random.nextFloat() * height);
            if (vexmora::isOpaquePixel (brain, point))
                return point;
        }
    };

    while (marks.size() < count)
    {
        auto point = randomBrainPoint();
        const auto zone = vexmora::zoneAt (point.x / width, point.y / height);
        const auto action = random.nextInt (10);

        if (action < 6)
        {
            std::optional<juce::Point<float>> lastCut;
            for (int event = 0; event < 20 && marks.size() < count && vexmora::isOpaquePixel (brain, point); ++event)
            {
                tools::cutWithScalpel (marks, vexmora::zoneAt (point.x / width, point.y / height), lastCut, point, brain);
                lastCut = point;
                point += { random.nextFloat() * 16.0f - 8.0f, random.nextFloat() * 16.0f - 8.0f };
            }
        }
        else if (action < 9)
        {
            for (int tick = random.nextInt (longestHold) + 1; tick > 0 && marks.size() < count; --tick)
                tools::appendMark (marks, zone, point, tools::plainHoleRadius);
        }
        else
        {
            tools::strikeWithHammer (marks, zone, point);
        }
    }

    return marks;
}

/** HOME and the working directory in a scratch folder while it lives, so that editors see no user
    files and no skins but those a benchmark gives them. Declare it before the editors it serves. */
class ScratchHome
{
public:
    ScratchHome()
    {
        folder.createDirectory();
        if (const auto* home = std::getenv ("HOME"))
            previousHome = home;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        folder.setAsCurrentWorkingDirectory();
    }

    ~ScratchHome()
    {
        previousDirectory.setAsCurrentWorkingDirectory();
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    const juce::File folder = juce::File::createTempFile ("vexmora-bench-home");
    const juce::File previousDirectory = juce::File::getCurrentWorkingDirectory();
    juce::String previousHome;
};
} // namespace bench
