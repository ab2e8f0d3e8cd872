#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vexmora
{
/** A font of the named typeface at the given height (pixels), bold or plain; builds on JUCE 7 and 8. */
juce::Font makeFont (const juce::String& typefaceName, float height, bool bold);
} // namespace vexmora
