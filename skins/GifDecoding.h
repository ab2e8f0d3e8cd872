#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace vexmora
{
/** The first image of GIF data, as the framework's GIF reader gives it for a well-formed file: the
    image descriptor's size, RGB or, after a transparency extension, ARGB with that colour cleared.
    Every read is bounded, so broken data gives a null image or, when the pixel data breaks off,
    an image whose remaining pixels stay clear. The framework's reader writes past its tables on
    such data. */
juce::Image decodeGif (const juce::uint8* data, size_t size);
} // namespace vexmora
