/*
 * Checks the skin image decoder by feeding it files built in memory: well-formed ones must give
 * the same pixels as JUCE's own loader, and damaged or oversized ones must give an invalid image.
 * The files come from one small generated picture that is encoded and then, for the bad cases, cut
 * short or altered byte by byte. The last test goes through a skin folder on disk, to show that
 * one corrupt picture does not stop its neighbour from loading.
 */
#include <gtest/gtest.h>

#include "RegressionInputs.h"
#include "SkinTestSupport.h"

#include "skins/ImageDecoding.h"
#include "skins/SkinAssets.h"

namespace
{
juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    format.writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::Image testPicture (juce::Image::PixelFormat pixelFormat)
{
    juce::Image image (pixelFormat, 37, 23, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 11), (juce::uint8) (x * y),
                                                  (juce::uint8) ((x + y) * 5)));
    return image;
}

void expectSamePixels (const juce::Image& actual, const juce::Image& expected)
{
    ASSERT_TRUE (actual.isValid());
    ASSERT_EQ (actual.getFormat(), expected.getFormat());
    ASSERT_EQ (actual.getBounds(), expected.getBounds());

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            ASSERT_EQ (actual.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << ", " << y;
}


// Bitwise CRC-32 as PNG uses it. The mask 0u - (crc & 1u) is all ones when the lowest bit is set
// and zero otherwise, so the polynomial is applied without a branch.
juce::uint32 crc32 (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xffffffff;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

juce::MemoryBlock pngClaimingSize (juce::uint32 width, juce::uint32 height)
{
    auto png = encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB));
    auto* bytes = static_cast<juce::uint8*> (png.getData());

    // IHDR: length at 8, type at 12, width at 16, height at 20, its CRC at 29.
    for (int i = 0; i < 4; ++i)
    {
        // PNG stores integers with the high byte first: a width of 100000 is 0x000186A0 and is
        // written as 00 01 86 A0.
        bytes[16 + i] = (juce::uint8) (width >> (24 - 8 * i));
        bytes[20 + i] = (juce::uint8) (height >> (24 - 8 * i));
    }
    // The checksum covers the four type bytes and the 13 data bytes, 17 in all from offset 12.
    // Without a new one the file would be broken by its checksum, not just by its size.
    const auto crc = crc32 (bytes + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = (juce::uint8) (crc >> (24 - 8 * i));
    return png;
}
} // namespace

TEST (ImageDecoding, GivesTheFrameworkReadersPixelsForWellFormedFiles)
{
    for (const auto& encoded : { encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB)),
                                 encode (juce::PNGImageFormat(), testPicture (juce::Image::RGB)),
                                 encode (juce::JPEGImageFormat(), testPicture (juce::Image::RGB)) })
    {
        // JPEG loses detail, so the expected pixels come from decoding the same bytes again and
        // not from the source picture.
        const auto reference = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getSize());
        expectSamePixels (vexmora::decodeImage (encoded.getData(), encoded.getSize()), reference);
    }
}

TEST (ImageDecoding, RefusesBrokenTruncatedAndOversizedData)
{
    const auto png = encode (juce::PNGImageFormat(), testPicture (juce::Image::ARGB));
    const char notAJpeg[] = "\xff\xd8\xff\xe0 this is not a picture at all";
    auto flipped = png;
    // A PNG ends with a 12-byte IEND chunk, so the 13th byte from the end is the last byte of the
    // chunk before it.
    static_cast<juce::uint8*> (flipped.getData())[flipped.getSize() - 13] ^= 0x10; // the image data's CRC

    const struct
    {
        const char* what;
        juce::MemoryBlock data;
    } cases[] {
        { "empty", {} },
        { "half a PNG", juce::MemoryBlock (png.getData(), png.getSize() / 2) },
        { "PNG with a flipped bit", flipped },
        { "PNG claiming 100000 x 10", pngClaimingSize (100000, 10) },
        { "PNG claiming 20000 x 20000", pngClaimingSize (20000, 20000) },
        { "JPEG start, then text", juce::MemoryBlock (notAJpeg, sizeof (notAJpeg) - 1) },
    };

    for (const auto& testCase : cases)
        EXPECT_FALSE (vexmora::decodeImage (testCase.data.getData(), testCase.data.getSize()).isValid()) << testCase.what;

    // Writing the true size back must leave a decodable file, which shows that the claimed size
    // alone spoils the two cases above.
    EXPECT_TRUE (vexmora::decodeImage (pngClaimingSize (37, 23).getData(), png.getSize()).isValid());
}

// A corrupt PNG once made the framework's PNG error handler return into libpng.
TEST (ImageDecoding, ACorruptPngLoadsAsNullWhileAnIntactOneBesideItLoads)
{
    const auto input = regression::bytesFromHex (regression::skinImagesWithCorruptBrainPng);
    const auto* data = static_cast<const juce::uint8*> (input.getData());
    // The input holds a two-byte length, low byte first, then the corrupt picture of that length,
    // then the intact one.
    const auto brainSize = (size_t) (data[0] | (data[1] << 8));
    ASSERT_LT (brainSize + 2, input.getSize());

    const auto folder = skintest::makeSkin (juce::File::createTempFile ("skin"));
    folder.getChildFile ("brain.png").replaceWithData (data + 2, brainSize);
    folder.getChildFile ("icons").createDirectory();
    folder.getChildFile ("icons/help.png").replaceWithData (data + 2 + brainSize, input.getSize() - 2 - brainSize);

    EXPECT_FALSE (vexmora::loadSkinImage (folder, "brain.png").isValid());
    const auto help = vexmora::loadSkinImage (folder, "icons/help.png");
    EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    folder.deleteRecursively();
}
