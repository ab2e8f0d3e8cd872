/*
 * Builds fonts through FontOptions from JUCE 8 on, and through the older three-argument
 * constructor before that.
 */
#include "canvas/Fonts.h"

namespace vexmora
{
juce::Font makeFont (const juce::String& typefaceName, float height, bool bold)
{
    const auto style = bold ? juce::Font::bold : juce::Font::plain;
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typefaceName, height, style));
#else
    return juce::Font (typefaceName, height, style);
#endif
}
} // namespace vexmora
