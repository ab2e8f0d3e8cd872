#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** Image decoding for files that come from users (skins, patient files). */
namespace vexmora
{
/** Images wider or taller than this are refused, so that a header cannot ask for gigabytes. */
inline constexpr int largestDecodedImageSide = 16384;

inline bool isSaneImageSize (size_t width, size_t height)
{
    return width > 0 && height > 0 && width <= (size_t) largestDecodedImageSide && height <= (size_t) largestDecodedImageSide;
}

/** Decodes PNG, JPEG or GIF data by its content, as juce::ImageFileFormat::loadFrom does, into
    the same pixels; a null image for anything undecodable. PNG and JPEG go through error handlers
    that unwind properly: the framework's own ones return to the codec after a fatal error, which
    crashes on corrupt data. GIF has a bounded decoder of its own (skins/GifDecoding.h). Images
    with a side above largestDecodedImageSide are refused before anything is allocated for them. */
juce::Image decodeImage (const void* data, size_t size);

/** The whole file decoded with decodeImage; null when it cannot be read. */
juce::Image decodeImageFile (const juce::File& file);
} // namespace vexmora
