#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** Image decoding for files that come from users (skins, patient files). */
namespace vexmora
{
/** Images wider or taller than this are refused, so that a header cannot ask for gigabytes. */
inline constexpr int largestDecodedImageSide = 16384;

/** Decodes PNG, JPEG or GIF data by its content, as juce::ImageFileFormat::loadFrom does, into
    the same pixels; a null image for anything undecodable. PNG and JPEG go through error handlers
    that unwind properly: the framework's own ones return to the codec after a fatal error, which
    crashes on corrupt data. PNG, JPEG and GIF images with a side above largestDecodedImageSide
    are refused before anything is allocated for them. */
juce::Image decodeImage (const void* data, size_t size);

/** The whole file decoded with decodeImage; null when it cannot be read. */
juce::Image decodeImageFile (const juce::File& file);
} // namespace vexmora
