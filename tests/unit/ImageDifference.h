#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** How two ARGB pictures of the same size differ: the largest difference of any channel, and how
    many pixels differ at all. */
struct ImageDifference
{
    int largestChannelStep = 0;
    int differingPixels = 0;
    /** The first differing pixel, row by row, to tell where a failure is. */
    juce::Point<int> firstDifferingPixel { -1, -1 };
};

inline ImageDifference differenceBetween (const juce::Image& first, const juce::Image& second)
{
    ImageDifference difference;
    const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < juce::jmin (a.height, b.height); ++y)
    {
        const auto* rowA = a.getLinePointer (y);
        const auto* rowB = b.getLinePointer (y);

        for (int x = 0; x < juce::jmin (a.width, b.width) * 4; x += 4)
        {
            auto step = 0;
            for (int channel = 0; channel < 4; ++channel)
                step = juce::jmax (step, std::abs ((int) rowA[x + channel] - (int) rowB[x + channel]));

            difference.largestChannelStep = juce::jmax (difference.largestChannelStep, step);
            if (step > 0 && difference.differingPixels++ == 0)
                difference.firstDifferingPixel = { x / 4, y };
        }
    }
    return difference;
}
