#include "skins/GifDecoding.h"

#include "skins/ImageDecoding.h"

#include <array>
#include <cstring>
#include <vector>

namespace vexmora
{
namespace
{
/** The bytes of a GIF file, read front to back; reads past the end fail. */
class GifBytes
{
public:
    GifBytes (const juce::uint8* dataToRead, size_t sizeToRead) : data (dataToRead), size (sizeToRead) {}

    bool read (juce::uint8* destination, size_t count)
    {
        if (size - position < count)
            return false;

        std::memcpy (destination, data + position, count);
        position += count;
        return true;
    }

    /** The next byte, or -1 at the end. */
    int next() { return position < size ? data[position++] : -1; }

    /** Skips sub-blocks up to and including the empty one that ends them. */
    bool skipSubBlocks()
    {
        for (;;)
        {
            const auto blockSize = next();
            if (blockSize <= 0)
                return blockSize == 0;

            if (size - position < (size_t) blockSize)
                return false;

            position += (size_t) blockSize;
        }
    }

private:
    const juce::uint8* data;
    size_t size;
    size_t position = 0;
};

/** The codes of an image's data sub-blocks, least significant bit first. */
class LzwCodeReader
{
public:
    explicit LzwCodeReader (GifBytes& bytesToRead) : bytes (bytesToRead) {}

    /** The next code of the given width, or -1 when the data ends first. */
    int read (int width)
    {
        while (bitCount < width)
        {
            if (remainingInBlock == 0)
            {
                remainingInBlock = bytes.next();
                if (remainingInBlock <= 0)
                    return -1;
            }

            const auto byte = bytes.next();
            if (byte < 0)
                return -1;

            --remainingInBlock;
            bits |= (juce::uint32) byte << bitCount;
            bitCount += 8;
        }

        const auto code = (int) (bits & ((1u << width) - 1u));
        bits >>= width;
        bitCount -= width;
        return code;
    }

private:
    GifBytes& bytes;
    juce::uint32 bits = 0;
    int bitCount = 0;
    int remainingInBlock = 0;
};

constexpr int largestCodeWidth = 12;
constexpr int codeLimit = 1 << largestCodeWidth;

/** Up to `count` palette indices from the LZW data; fewer when the data ends or breaks the rules.
    A full table stays in use until the next clear code, as GIF allows. */
std::vector<juce::uint8> decodeLzw (GifBytes& bytes, int minimumCodeSize, size_t count)
{
    const auto clearCode = 1 << minimumCodeSize;
    const auto endCode = clearCode + 1;

    std::array<juce::uint16, codeLimit> prefix {};
    std::array<juce::uint8, codeLimit> suffix {};
    std::array<juce::uint8, codeLimit + 1> reversed {};

    std::vector<juce::uint8> indices;
    indices.reserve (count);

    LzwCodeReader codes (bytes);
    auto codeWidth = minimumCodeSize + 1;
    auto nextCode = endCode + 1;
    auto previous = -1;

    while (indices.size() < count)
    {
        const auto code = codes.read (codeWidth);

        if (code < 0 || code == endCode)
            break;

        if (code == clearCode)
        {
            codeWidth = minimumCodeSize + 1;
            nextCode = endCode + 1;
            previous = -1;
            continue;
        }

        if (previous < 0)
        {
            // The first code after a clear stands for one colour.
            if (code >= clearCode)
                break;

            indices.push_back ((juce::uint8) code);
            previous = code;
            continue;
        }

        if (code > nextCode)
            break;

        // The code's string, last colour first. A code not yet in the table (only the next one)
        // is the previous string followed by its own first colour.
        size_t length = 0;
        auto walk = code == nextCode ? previous : code;

        while (walk > endCode)
        {
            reversed[length++] = suffix[(size_t) walk];
            walk = prefix[(size_t) walk];
        }

        const auto first = (juce::uint8) walk;
        reversed[length++] = first;

        if (code == nextCode)
        {
            std::memmove (reversed.data() + 1, reversed.data(), length);
            reversed[0] = first;
            ++length;
        }

        for (auto i = length; i > 0 && indices.size() < count; --i)
            indices.push_back (reversed[i - 1]);

        if (nextCode < codeLimit)
        {
            prefix[(size_t) nextCode] = (juce::uint16) previous;
            suffix[(size_t) nextCode] = first;
            ++nextCode;

            if (nextCode == (1 << codeWidth) && codeWidth < largestCodeWidth)
                ++codeWidth;
        }

        previous = code;
    }

    return indices;
}

using GifPalette = std::array<juce::PixelARGB, 256>;

bool readPalette (GifBytes& bytes, GifPalette& palette, juce::uint8 flags)
{
    if ((flags & 0x80) == 0)
        return true;

    const auto colours = 2 << (flags & 7);

    for (int i = 0; i < colours; ++i)
    {
        juce::uint8 rgb[3];
        if (! bytes.read (rgb, 3))
            return false;

        palette[(size_t) i].setARGB (0xff, rgb[0], rgb[1], rgb[2]);
    }

    return true;
}

/** Skips an extension; a graphic control extension with its transparency flag set names the
    transparent colour, and a later one that sets it again replaces it. */
bool readExtension (GifBytes& bytes, int& transparent)
{
    const auto label = bytes.next();
    if (label < 0)
        return false;

    if (label == 0xf9)
    {
        const auto blockSize = bytes.next();
        juce::uint8 control[255];

        if (blockSize < 0 || ! bytes.read (control, (size_t) blockSize))
            return false;

        if (blockSize >= 4 && (control[0] & 1) != 0)
            transparent = control[3];

        if (blockSize == 0)
            return true;
    }

    return bytes.skipSubBlocks();
}

/** The rows in the order the pixel data fills them: top to bottom, or in the four passes of an
    interlaced image. */
std::vector<int> rowOrder (int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve ((size_t) height);

    if (! interlaced)
    {
        for (int y = 0; y < height; ++y)
            rows.push_back (y);
        return rows;
    }

    for (const auto& [start, step] : { std::pair { 0, 8 }, std::pair { 4, 8 }, std::pair { 2, 4 }, std::pair { 1, 2 } })
        for (int y = start; y < height; y += step)
            rows.push_back (y);

    return rows;
}

juce::Image imageFromIndices (const std::vector<juce::uint8>& indices, const GifPalette& palette,
                              int width, int height, bool hasTransparency, bool interlaced)
{
    juce::Image image (hasTransparency ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    image.getProperties()->set ("originalImageHadAlpha", hasTransparency);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto rows = rowOrder (height, interlaced);
    size_t next = 0;

    for (const auto y : rows)
    {
        auto* destination = pixels.getLinePointer (y);

        for (int x = 0; x < width && next < indices.size(); ++x, destination += pixels.pixelStride)
        {
            const auto& colour = palette[indices[next++]];

            if (hasTransparency)
                reinterpret_cast<juce::PixelARGB*> (destination)->set (colour);
            else
                reinterpret_cast<juce::PixelRGB*> (destination)->set (colour);
        }
    }

    return image;
}
} // namespace

juce::Image decodeGif (const juce::uint8* data, size_t size)
{
    GifBytes bytes (data, size);

    juce::uint8 header[13];
    if (data == nullptr || ! bytes.read (header, sizeof (header))
        || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0))
        return {};

    // The logical screen must have a size, though only the image descriptor's is used.
    if ((header[6] | header[7]) == 0 || (header[8] | header[9]) == 0)
        return {};

    GifPalette palette;
    palette.fill (juce::PixelARGB (0xff, 0, 0, 0));

    if (! readPalette (bytes, palette, header[10]))
        return {};

    auto transparent = -1;

    for (;;)
    {
        const auto block = bytes.next();

        if (block < 0 || block == ';')
            return {};

        if (block == '!')
        {
            if (! readExtension (bytes, transparent))
                return {};
            continue;
        }

        // The framework's reader steps over stray bytes between blocks, and so does this one.
        if (block != ',')
            continue;

        juce::uint8 descriptor[9];
        if (! bytes.read (descriptor, sizeof (descriptor)) || ! readPalette (bytes, palette, descriptor[8]))
            return {};

        const auto width = descriptor[4] | (descriptor[5] << 8);
        const auto height = descriptor[6] | (descriptor[7] << 8);
        const auto minimumCodeSize = bytes.next();

        // GIF's colours have at most 8 bits, and its codes start at least 2 bits wide.
        if (! isSaneImageSize ((size_t) width, (size_t) height) || minimumCodeSize < 1 || minimumCodeSize > 8)
            return {};

        if (transparent >= 0)
            palette[(size_t) transparent].setARGB (0, 0, 0, 0);

        const auto indices = decodeLzw (bytes, minimumCodeSize, (size_t) width * (size_t) height);
        return imageFromIndices (indices, palette, width, height, transparent >= 0, (descriptor[8] & 0x40) != 0);
    }
}
} // namespace vexmora
