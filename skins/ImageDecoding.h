#pragma once

#include <juce_graphics/juce_graphics.h>

#include "input/InputLimits.h"

#include <cstddef>

/** Image decoding for files that come from users (skins, patient files). */
namespace vexmora
{
/** Whether an image of this size may be decoded: a header must not ask for gigabytes, so both
    each side and the area are limited (input/InputLimits.h). */
inline bool isSaneImageSize (size_t width, size_t height)
{
    return width > 0 && height > 0 && width <= (size_t) limits::largestImageSide && height <= (size_t) limits::largestImageSide
        && width * height <= (size_t) limits::largestImageArea;
}

/** Decodes PNG, JPEG or GIF data by its content, as juce::ImageFileFormat::loadFrom does, into
    the same pixels; a null image for anything undecodable. PNG and JPEG go through error handlers
    that unwind properly: the framework's own ones return to the codec after a fatal error, which
    crashes on corrupt data. GIF has a bounded decoder of its own (skins/GifDecoding.h). Images
    that isSaneImageSize refuses are refused before anything is allocated for them. */
juce::Image decodeImage (const void* data, size_t size);

/** The whole file decoded with decodeImage; null when readRegularFile refuses it
    (input/FileReading.h) or it holds more than limits::largestImageFileBytes. */
juce::Image decodeImageFile (const juce::File& file);
} // namespace vexmora
