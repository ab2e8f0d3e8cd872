/*
 * Decodes image files and memory blocks into juce::Image, with a null image when decoding fails.
 * decodeImageFile reads a size-limited file, and decodeImage picks a codec from the first bytes.
 * PNG and JPEG data passes through libpng or libjpeg into a shared layout of four bytes per pixel,
 * from which imageFromRgbaRows builds the image; GIF data has its own decoder, and the rest goes
 * to JUCE. Both libraries report fatal errors by a long jump, so a library's state is freed
 * outside the function that reads the pixels.
 */
#include "skins/ImageDecoding.h"

#include "input/FileReading.h"
#include "skins/GifDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace vexmora
{
namespace
{
/** Rows of four bytes per pixel (R, G, B, A) into an image, premultiplied; RGB when the file had no alpha. */
juce::Image imageFromRgbaRows (const std::vector<juce::uint8>& rgba, int width, int height, bool hasAlpha)
{
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, hasAlpha);
    image.getProperties()->set ("originalImageHadAlpha", image.hasAlphaChannel());

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = rgba.data() + (size_t) y * (size_t) width * 4;
        auto* destination = pixels.getLinePointer (y);

        for (int x = 0; x < width; ++x, source += 4, destination += pixels.pixelStride)
        {
            if (image.hasAlphaChannel())
            {
                // PixelARGB holds premultiplied colour: red 200 at alpha 128 is stored as about
                // 100.
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (destination);
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (destination)->setARGB (0, source[0], source[1], source[2]);
            }
        }
    }

    return image;
}

//==============================================================================
struct PngSource
{
    const juce::uint8* data;
    size_t size;
    // Never exceeds size, which keeps size - position from wrapping around.
    size_t position;
};

void readPngBytes (png_structp png, png_bytep destination, png_size_t length)
{
    auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

    // Compares with the bytes left instead of adding to position, which could overflow. png_error
    // does not return; it jumps back to the setjmp in readPngPixels.
    if (length > source.size - source.position)
        png_error (png, "truncated");

    std::memcpy (destination, source.data + source.position, length);
    source.position += length;
}

void ignorePngWarning (png_structp, png_const_charp) {}

struct PngReader
{
    PngReader()
    {
        // With no error function given, libpng uses its default, which ends in the jump that
        // readPngPixels catches.
        png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignorePngWarning);
        if (png != nullptr)
            info = png_create_info_struct (png);
    }

    // Also runs when creation failed halfway, so info is passed on only if it exists.
    ~PngReader() { png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr); }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Kept apart from its caller: nothing with a destructor may live in the frame that longjmp leaves.
bool readPngPixels (PngReader& reader, PngSource& source, std::vector<juce::uint8>& rgba,
                    std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height, bool& hasAlpha)
{
    auto* png = reader.png;
    auto* info = reader.info;

    // setjmp returns 0 at first and non-zero when libpng reports an error in a call below, so each
    // such error ends here as false.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    // Has to precede png_read_info, so that libpng itself refuses an oversized header.
    png_set_user_limits (png, (png_uint_32) limits::largestImageSide, (png_uint_32) limits::largestImageSide);
    png_set_read_fn (png, &source, readPngBytes);
    png_read_info (png, info);

    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (! isSaneImageSize (width, height))
        return false;

    // The same transformations as the framework's PNG reader, so both give the same pixels.
    if (bitDepth == 16)
        png_set_strip_16 (png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand (png);
    if (bitDepth < 8)
        png_set_expand (png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);
    if (png_get_valid (png, info, PNG_INFO_tRNS))
        png_set_expand (png);

    // Taken from the file's own colour type and transparency chunk, since the next call gives
    // opaque images an alpha byte as well.
    hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

    // Every pixel takes four bytes by now: a 3 by 2 image needs 24 bytes, with rows starting at 0
    // and 12. The buffer must not be resized once the row pointers are set.
    rgba.resize ((size_t) width * (size_t) height * 4);
    rows.resize (height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + (size_t) y * (size_t) width * 4;

    png_read_image (png, rows.data());
    png_read_end (png, info);
    return true;
}

juce::Image decodePng (const juce::uint8* data, size_t size)
{
    PngReader reader;
    if (reader.info == nullptr)
        return {};

    PngSource source { data, size, 0 };
    std::vector<juce::uint8> rgba;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    bool hasAlpha = false;

    if (! readPngPixels (reader, source, rgba, rows, width, height, hasAlpha))
        return {};

    return imageFromRgbaRows (rgba, (int) width, (int) height, hasAlpha);
}

//==============================================================================
struct JpegErrorManager
{
    // Has to stay the first member: libjpeg knows only this part, and leaveJpegDecoder casts its
    // address back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jumpBuffer;
};

// libjpeg requires that error_exit does not return; the jump lands in decodeJpeg.
void leaveJpegDecoder (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrorManager*> (info->err)->jumpBuffer, 1);
}

void ignoreJpegMessage (j_common_ptr) {}
void ignoreJpegTrace (j_common_ptr, int) {}

bool readJpegPixels (jpeg_decompress_struct& decoder, const juce::uint8* data, size_t size,
                     std::vector<juce::uint8>& rgba, int& width, int& height)
{
    // libjpeg reads from this memory without copying it, so data must outlive the decoding.
    jpeg_mem_src (&decoder, data, (unsigned long) size);

    // Checked before decompression starts: a progressive image allocates for the whole of it there.
    if (jpeg_read_header (&decoder, TRUE) != JPEG_HEADER_OK || ! isSaneImageSize (decoder.image_width, decoder.image_height))
        return false;

    // Set between the two calls because jpeg_read_header fills in the defaults and
    // jpeg_start_decompress acts on the choice.
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress (&decoder);

    if (! isSaneImageSize (decoder.output_width, decoder.output_height) || decoder.output_components != 3)
        return false;

    width = (int) decoder.output_width;
    height = (int) decoder.output_height;
    // Fills the alpha bytes with 255 up front, as the loop copies only red, green and blue.
    rgba.assign ((size_t) width * (size_t) height * 4, 0xff);
    std::vector<juce::uint8> line ((size_t) width * 3);

    while (decoder.output_scanline < decoder.output_height)
    {
        auto* lineStart = line.data();
        // Taken before jpeg_read_scanlines, which advances output_scanline.
        const auto y = (size_t) decoder.output_scanline;

        if (jpeg_read_scanlines (&decoder, &lineStart, 1) != 1)
            return false;

        for (size_t x = 0; x < (size_t) width; ++x)
            std::memcpy (rgba.data() + (y * (size_t) width + x) * 4, line.data() + x * 3, 3);
    }

    jpeg_finish_decompress (&decoder);
    return true;
}

juce::Image decodeJpeg (const juce::uint8* data, size_t size)
{
    jpeg_decompress_struct decoder {};
    JpegErrorManager errors {};
    decoder.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = leaveJpegDecoder;
    errors.manager.output_message = ignoreJpegMessage;
    errors.manager.emit_message = ignoreJpegTrace;

    std::vector<juce::uint8> rgba;
    int width = 0, height = 0;
    auto decoded = false;

    jpeg_create_decompress (&decoder);

    if (setjmp (errors.jumpBuffer) == 0)
        decoded = readJpegPixels (decoder, data, size, rgba, width, height);

    // Reached after success, a plain failure and a long jump alike; in the last case decoded is
    // still false.
    jpeg_destroy_decompress (&decoder);
    return decoded ? imageFromRgbaRows (rgba, width, height, false) : juce::Image();
}

// The framework's own tests for its PNG, JPEG and GIF readers, so the same data goes to each codec.
bool looksLikePng (const juce::uint8* data, size_t size)
{
    return size >= 4 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

bool looksLikeJpeg (const juce::uint8* data, size_t size)
{
    return size >= 24 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool looksLikeGif (const juce::uint8* data, size_t size)
{
    return size >= 4 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
}
} // namespace

juce::Image decodeImage (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size == 0)
        return {};

    if (looksLikePng (bytes, size))
        return decodePng (bytes, size);

    if (looksLikeJpeg (bytes, size))
        return decodeJpeg (bytes, size);

    if (looksLikeGif (bytes, size))
        return decodeGif (bytes, size);

    return juce::ImageFileFormat::loadFrom (data, size);
}

juce::Image decodeImageFile (const juce::File& file)
{
    // This limit covers the file's bytes only; the codecs check width and height separately, as a
    // small file can describe a huge image.
    const auto bytes = readRegularFile (file, limits::largestImageFileBytes);
    if (! bytes.has_value())
        return {};

    return decodeImage (bytes->getData(), bytes->getSize());
}
} // namespace vexmora
