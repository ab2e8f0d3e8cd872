/*
 * Builds GIF files byte by byte from known palette indices and checks what vexmora::decodeImage
 * makes of them. Each recipe passes through makeGif, which lays out the blocks and has lzwEncode
 * compress the indices through a BitWriter. Because the indices are kept, the expected pixels
 * follow from paletteColour without a second decoder. The same recipes are also compared with
 * JUCE's own reader. Further tests cut, alter or randomise a good file, using byte offsets that
 * depend on the exact layout makeGif writes.
 */
#include <gtest/gtest.h>

#include "RegressionInputs.h"

#include "skins/GifDecoding.h"
#include "skins/ImageDecoding.h"

#include <map>
#include <vector>

// GIF decoding: the bounded decoder against well-formed files (made here by a plain LZW encoder,
// and one by ImageMagick), and against broken ones.
namespace
{
/** A well-formed GIF of palette indices, as encoders write them. */
struct GifRecipe
{
    int width = 1;
    int height = 1;
    // The palette has 1 << colourBits entries, so this must be 1 to 8: the header keeps colourBits
    // - 1 in three bits and an index is one byte.
    int colourBits = 2;
    bool interlaced = false;
    bool localPalette = false;
    // A palette index, or -1 for an opaque image. Index 0 is a valid choice.
    int transparent = -1;
    bool clearWhenFull = false;
    bool strayBytesAndComment = false;
    // Must hold width * height entries, row by row from the top, even when `interlaced` is set;
    // makeGif does the reordering.
    std::vector<juce::uint8> indices;
};

// Packs codes of varying width into bytes, lowest bits first, as GIF requires. Writing 4, 1 and 5
// at three bits each gives 4 + (1 << 3) + (5 << 6) = 332: byte 76 goes out and one bit, 1, stays
// pending.
class BitWriter
{
public:
    void write (int code, int width)
    {
        // Fewer than 8 bits are pending between calls, so a code of up to 12 bits needs at most 19
        // of the 32.
        bits |= (juce::uint32) code << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            bytes.push_back ((juce::uint8) (bits & 0xff));
    }

    std::vector<juce::uint8> finish()
    {
        // The last partial byte is padded with zero bits. The pending bits are not reset, so call
        // this once, after the last code.
        if (count > 0)
            bytes.push_back ((juce::uint8) (bits & 0xff));
        return bytes;
    }

private:
    std::vector<juce::uint8> bytes;
    juce::uint32 bits = 0;
    int count = 0;
};

// Grows a string while the table knows it and writes its code on the first miss. `indices` must
// not be empty, and each index must be below 1 << minimumCodeSize, because the codes from there on
// have other meanings.
std::vector<juce::uint8> lzwEncode (const std::vector<juce::uint8>& indices, int minimumCodeSize, bool clearWhenFull)
{
    // With a minimum code size of 2, codes 0 to 3 are the indices themselves, 4 clears the table,
    // 5 ends the data, 6 is the first free code, and codes start 3 bits wide.
    const auto clearCode = 1 << minimumCodeSize;
    auto width = minimumCodeSize + 1;
    auto next = clearCode + 2;
    // Maps a known string's code plus the index that follows it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    BitWriter out;
    out.write (clearCode, width);

    auto current = (int) indices[0];
    for (size_t i = 1; i < indices.size(); ++i)
    {
        const auto key = std::pair { current, (int) indices[i] };
        if (const auto found = table.find (key); found != table.end())
        {
            current = found->second;
            continue;
        }

        out.write (current, width);

        // Codes have at most 12 bits, so 4095 is the last one. After that the table either stays
        // as it is or is cleared below.
        if (next < 4096)
        {
            table[key] = next++;
            // The decoder stores each entry one code later than this encoder, hence > and not >=.
            // At width 3, assigning code 7 makes `next` 8 and changes nothing; assigning code 8
            // makes it 9, and the following code, which may be 8 itself, takes 4 bits.
            if (next > (1 << width) && width < 12)
                ++width;
        }
        else if (clearWhenFull)
        {
            // The clear code must go out at the old width, because the decoder narrows its codes
            // only after reading it.
            out.write (clearCode, width);
            table.clear();
            next = clearCode + 2;
            width = minimumCodeSize + 1;
        }

        // The index that broke the match was not covered by the code just written, so it starts
        // the next string.
        current = indices[i];
    }

    // The loop writes only on a miss, so the last string is still pending here. A single index
    // skips the loop and gives just clear, index and end.
    out.write (current, width);
    out.write (clearCode + 1, width);
    return out.finish();
}

juce::Colour paletteColour (int index, bool local)
{
    // The casts wrap modulo 256. Blue alone tells all indices apart, and the shift in red shows
    // when the wrong palette was used: index 3 has red 111 globally and 211 locally.
    return juce::Colour ((juce::uint8) (index * 37 + (local ? 100 : 0)), (juce::uint8) (index * 11), (juce::uint8) (255 - index));
}

void append (std::vector<juce::uint8>& out, std::initializer_list<int> values)
{
    for (auto value : values)
        out.push_back ((juce::uint8) value);
}

void appendPalette (std::vector<juce::uint8>& out, int colourBits, bool local)
{
    // Three bytes per colour, so 5 bits give 32 colours and 96 bytes, a figure the corruption
    // offsets further down rely on.
    for (int i = 0; i < (1 << colourBits); ++i)
    {
        const auto colour = paletteColour (i, local);
        append (out, { colour.getRed(), colour.getGreen(), colour.getBlue() });
    }
}

// Lists image rows in the order an interlaced file stores them, in four passes. A height of 5
// gives 0, 4, 2, 1, 3; passes that start beyond the height add nothing.
std::vector<int> interlacedRows (int height)
{
    std::vector<int> rows;
    for (const auto& [start, step] : { std::pair { 0, 8 }, std::pair { 4, 8 }, std::pair { 2, 4 }, std::pair { 1, 2 } })
        for (int y = start; y < height; y += step)
            rows.push_back (y);
    return rows;
}

std::vector<juce::uint8> makeGif (const GifRecipe& recipe)
{
    std::vector<juce::uint8> out { 'G', 'I', 'F', '8', '9', 'a' };
    const auto bits = recipe.colourBits;
    // Sizes are 16-bit, low byte first. 0x80 announces a global palette, and the low three bits
    // hold its size as bits - 1.
    append (out, { recipe.width & 0xff, recipe.width >> 8, recipe.height & 0xff, recipe.height >> 8, 0x80 | (bits - 1), 0, 0 });
    appendPalette (out, bits, false);

    // Two bytes that start no known block, then a comment in two sub-blocks of 3 and 2 bytes
    // closed by a zero length. The decoder has to skip both to reach the image.
    if (recipe.strayBytesAndComment)
        append (out, { 0x00, 0x42, '!', 0xfe, 3, 'a', 'b', 'c', 2, 'd', 'e', 0 });

    // The graphic control block applies to the image that follows, so it must come before the
    // descriptor. The 1 says that the transparent index is in use.
    if (recipe.transparent >= 0)
        append (out, { '!', 0xf9, 4, 1, 0, 0, recipe.transparent, 0 });

    append (out, { ',', 0, 0, 0, 0, recipe.width & 0xff, recipe.width >> 8, recipe.height & 0xff, recipe.height >> 8,
                   (recipe.localPalette ? 0x80 | (bits - 1) : 0) | (recipe.interlaced ? 0x40 : 0) });
    if (recipe.localPalette)
        appendPalette (out, bits, true);

    // The file stores rows in pass order, so entry n of interlacedRows names the image row written
    // as the nth row of the stream.
    auto stream = recipe.indices;
    if (recipe.interlaced)
    {
        stream.clear();
        for (const auto y : interlacedRows (recipe.height))
            for (int x = 0; x < recipe.width; ++x)
                stream.push_back (recipe.indices[(size_t) (y * recipe.width + x)]);
    }

    // GIF allows no minimum code size below 2, so a two-colour image is coded as if it had four
    // colours.
    const auto minimumCodeSize = juce::jmax (2, bits);
    out.push_back ((juce::uint8) minimumCodeSize);
    const auto data = lzwEncode (stream, minimumCodeSize, recipe.clearWhenFull);
    // Compressed data travels in sub-blocks of at most 255 bytes, each led by its length: 600
    // bytes become 255, 255 and 90.
    for (size_t start = 0; start < data.size(); start += 255)
    {
        const auto length = juce::jmin ((size_t) 255, data.size() - start);
        out.push_back ((juce::uint8) length);
        out.insert (out.end(), data.begin() + (long) start, data.begin() + (long) (start + length));
    }
    // A zero-length sub-block ends the image data, and the semicolon ends the file.
    append (out, { 0, ';' });
    return out;
}

// Repeats each random index `runLength` times, cutting the last run at `count`. Runs of 1 compress
// badly and fill the table fast; long ones build long strings. A fixed seed gives the same indices
// in each run.
std::vector<juce::uint8> randomIndices (int count, int colours, int seed, int runLength)
{
    juce::Random random (seed);
    std::vector<juce::uint8> indices;
    while ((int) indices.size() < count)
    {
        const auto index = (juce::uint8) random.nextInt (colours);
        for (int i = 0; i < runLength && (int) indices.size() < count; ++i)
            indices.push_back (index);
    }
    return indices;
}

GifRecipe makeRecipe (int width, int height, int colourBits, int seed, int runLength)
{
    GifRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colourBits = colourBits;
    recipe.indices = randomIndices (width * height, 1 << colourBits, seed, runLength);
    return recipe;
}

std::vector<GifRecipe> recipes()
{
    std::vector<GifRecipe> all;
    // The returned reference points into `all`, and the next add may move the elements. Finish
    // changing a recipe before adding another.
    const auto add = [&all] (int width, int height, int colourBits, int seed, int runLength) -> GifRecipe&
    {
        return all.emplace_back (makeRecipe (width, height, colourBits, seed, runLength));
    };

    add (1, 1, 1, 1, 1);
    add (37, 23, 4, 2, 1);
    add (200, 150, 8, 3, 1);                      // the table fills and stays full
    add (200, 150, 8, 4, 1).clearWhenFull = true; // the encoder clears a full table
    add (64, 48, 3, 5, 40);                       // long runs: codes the decoder has not stored yet
    add (13, 19, 5, 6, 3).interlaced = true;
    // With only two rows, the second and third interlace passes are empty.
    add (3, 2, 4, 7, 1).interlaced = true;

    auto& local = add (30, 20, 4, 8, 2);
    local.localPalette = true;
    local.transparent = 3;

    // Transparent index 0 must not be mistaken for having no transparency, and the stray bytes sit
    // in front of the graphic control block.
    auto& mixed = add (31, 17, 6, 9, 2);
    mixed.interlaced = true;
    mixed.transparent = 0;
    mixed.strayBytesAndComment = true;
    return all;
}

juce::Image decodeWithTheFramework (const std::vector<juce::uint8>& bytes)
{
    // The stream reads `bytes` in place, without a copy, which is fine because decoding ends
    // before this function returns.
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    return juce::GIFImageFormat().decodeImage (stream);
}

// Returns void because the ASSERT macros need that. A failed ASSERT leaves only this helper, so
// the calling test carries on.
void expectSamePixels (const juce::Image& ours, const juce::Image& theirs)
{
    ASSERT_TRUE (ours.isValid());
    ASSERT_TRUE (theirs.isValid());
    EXPECT_EQ (ours.getFormat(), theirs.getFormat());
    ASSERT_EQ (ours.getBounds(), theirs.getBounds());

    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            ASSERT_EQ (ours.getPixelAt (x, y), theirs.getPixelAt (x, y)) << x << ", " << y;
}

const char* const imageMagickInterlacedGif =
    "47494638396128001e00f40000340d0d232224490d0d572c29295b2a52503162602d2531535b304c265d5e52504d6e514e6b"
    "6c4f4f7471706e6e59605c8f695f8c6930378b705b8a61478a329794639fab462d7489636b947053b08a6da08873cd669094"
    "36879290a39fa4aed521f90400000000002c0000000028001e004005fee0278e5ec56168965dceb2388e56411ea4699ea76d"
    "7cdf7f160a6532a138188eca6cd6420c9e4f84331231180ad842c2d0e8762419ccc1291000040381f4c03e24deefef0535c7"
    "b8169045d56aa855a80603056965660001040188096c70141212044493430c0f0c39999a101c2718195210085410a5103311"
    "a637139d9d39050a89038a6307b00a07060b0a0a08bd4e8303520b058181080504580a28086308000367016cd407d66e0917"
    "db171ddede44120f45420616e716805700ecedee87f004f2140442f50613de17121d23241e9d50604090e1c102042f4c292c"
    "756347181e0d8b4ce230c143920a3a34c0708230422808115c5849c560123f8a14fe1850e055e0c13005481eb410c6b1a613"
    "3e0694297bf000ceb500d0ca44c39640c11b05b71828b8f3024604a438f90cac66a610d03658e15c48e00dc33eaf2f5cf211"
    "d2c281af00d2842a52242f0101ad5bf741eab0ef42038956189c53b2074aa1776cd9b67d2b64d20448091a3cf02722c7070e"
    "1b5034286829e1421b367c6468c583c3bf4c9e9a21ec8800428653976f6c3eb101072b8c39cee9b0e861e0c150a94ae5cea3"
    "3b95895628c311b1a0a47685090e96ea19206a40482a7b0a20b8c4808384c31d84d863b0803b92e330184819ef040a9f2c4a"
    "1f506880d8402c02d7782154c0d32ccfdb4f1640d17fc5fd320404f892c02c3f1d92c600b864cff34601b64ce702043c19b4"
    "54010b9c77058348a18556344fd4d2c001461995d8038aa1f0801ddc55580c0506b0580b028a5855cb35581d20c1561d34d0"
    "c1091234a0517703dc41800118f0e44c1aec08400d518cbcc10d37fa248041171532209503538e71061a6bd5e8c65670f1f3"
    "c51777314085953ad881c5136520a0e4216b05f0461b12bc71578fd711c1c09e7b2a618a15ce1122149c8920d2c81b126857"
    "d2613d16f18007e70012815f83b213e75af2cc535861de3460173ad04d5a9521ef587a48a69a0aa1d275de481002003b";
} // namespace

TEST (GifDecoding, GivesTheIndicesThePaletteColours)
{
    for (const auto& recipe : recipes())
    {
        // The label is the size alone, so the two 200 x 150 recipes look the same in a failure
        // message.
        SCOPED_TRACE (juce::String (recipe.width) + " x " + juce::String (recipe.height));
        const auto bytes = makeGif (recipe);
        const auto image = vexmora::decodeImage (bytes.data(), bytes.size());

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.hasAlphaChannel(), recipe.transparent >= 0);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (recipe.width, recipe.height));

        for (int y = 0; y < recipe.height; ++y)
            for (int x = 0; x < recipe.width; ++x)
            {
                const auto index = (int) recipe.indices[(size_t) (y * recipe.width + x)];
                // A transparent pixel must come back as fully transparent black, not as its
                // palette colour with the alpha removed.
                const auto expected = index == recipe.transparent ? juce::Colour() : paletteColour (index, recipe.localPalette);
                ASSERT_EQ (image.getPixelAt (x, y), expected) << x << ", " << y;
            }
    }
}

TEST (GifDecoding, BrokenDataGivesNoImageOrKeepsWhatWasDecoded)
{
    auto recipe = makeRecipe (40, 30, 5, 11, 2);
    recipe.interlaced = true;
    const auto bytes = makeGif (recipe);
    const auto whole = vexmora::decodeImage (bytes.data(), bytes.size());
    ASSERT_TRUE (whole.isValid());

    // Tries each proper prefix of the file, from one byte up to all but the last. No image is an
    // acceptable result; a returned one must have the full size.
    for (size_t length = 1; length < bytes.size(); ++length)
    {
        const auto cut = vexmora::decodeImage (bytes.data(), length);
        if (! cut.isValid())
            continue;

        ASSERT_EQ (cut.getBounds(), whole.getBounds()) << length;
        for (int y = 0; y < cut.getHeight(); ++y)
            for (int x = 0; x < cut.getWidth(); ++x)
            {
                const auto pixel = cut.getPixelAt (x, y);
                // Pixels whose data was cut off must be opaque black, so neither a wrong colour
                // nor leftover memory passes.
                ASSERT_TRUE (pixel == whole.getPixelAt (x, y) || pixel == juce::Colours::black) << length << ": " << x << ", " << y;
            }
    }

    // Offsets follow makeGif's layout for this recipe: 13 bytes of signature and screen
    // descriptor, 96 of palette, then a 10-byte image descriptor. The image width therefore starts
    // at 13 + 96 + 5 = 114 and the code size byte is at 119. Offset 4 is the version digit, which
    // becomes 8.
    const struct
    {
        const char* name;
        size_t offset;
        juce::uint8 value;
    } corruptions[] {
        { "code size 0", 13 + 96 + 10, 0 },
        { "code size 9", 13 + 96 + 10, 9 },
        { "code size 144", 13 + 96 + 10, 144 },
        { "no screen width", 6, 0 },
        { "image 0 wide", 13 + 96 + 5, 0 },
        { "not GIF89a", 4, '7' + 1 },
    };

    for (const auto& corruption : corruptions)
    {
        // A fresh copy each time, so that a refusal is due to this one change.
        auto broken = bytes;
        broken[corruption.offset] = corruption.value;
        // The width takes two bytes, and both must be 0 for the image to be 0 wide.
        if (corruption.offset == 13 + 96 + 5)
            broken[corruption.offset + 1] = 0;
        EXPECT_FALSE (vexmora::decodeImage (broken.data(), broken.size()).isValid()) << corruption.name;
    }

    // Random codes: whatever comes out is bounded, and the decoder stops at the image's end.
    juce::Random random (5);
    // The generator runs on between rounds, so the rounds differ, yet its fixed seed makes a
    // failure repeatable.
    for (int round = 0; round < 200; ++round)
    {
        auto noisy = bytes;
        // Starts just after the code size byte and spares the final terminator and trailer.
        // Sub-block lengths fall in this range too, so the chain of blocks can break as well as
        // the codes. About one byte in four is replaced.
        for (size_t i = 13 + 96 + 11; i < noisy.size() - 2; ++i)
            if (random.nextInt (4) == 0)
                noisy[i] = (juce::uint8) random.nextInt (256);
        const auto image = vexmora::decodeImage (noisy.data(), noisy.size());
        EXPECT_TRUE (! image.isValid() || image.getBounds() == whole.getBounds());
    }
}

// The framework's GIF reader reads two bytes before its buffer on every file (harmless, but
// undefined), so this suite stays out of the sanitizer run.
TEST (GifDecodingAgainstFramework, WellFormedFilesGiveTheFrameworkReadersPixels)
{
    for (const auto& recipe : recipes())
    {
        SCOPED_TRACE (juce::String (recipe.width) + " x " + juce::String (recipe.height));
        const auto bytes = makeGif (recipe);
        expectSamePixels (vexmora::decodeImage (bytes.data(), bytes.size()), decodeWithTheFramework (bytes));
    }

    const auto madeElsewhere = regression::bytesFromHex (imageMagickInterlacedGif);
    const auto* data = static_cast<const juce::uint8*> (madeElsewhere.getData());
    // Copied into a vector because decodeWithTheFramework takes one.
    const std::vector<juce::uint8> bytes (data, data + madeElsewhere.getSize());
    const auto ours = vexmora::decodeImage (bytes.data(), bytes.size());
    expectSamePixels (ours, decodeWithTheFramework (bytes));
    // Checked apart from the comparison, which would also pass if both readers agreed on a wrong
    // size.
    EXPECT_EQ (ours.getBounds(), juce::Rectangle<int> (40, 30));
}

// A GIF header once made the framework ask for gigabytes.
TEST (GifDecoding, AHeaderClaimingAHugeImageIsRefusedBeforeAnyAllocation)
{
    const auto input = regression::bytesFromHex (regression::skinImagesWithOversizedGif);
    // The GIF data begins after two leading bytes, so the pointer moves forward by 2 and the
    // length passed on shrinks by 2.
    const auto* brain = static_cast<const juce::uint8*> (input.getData()) + 2;
    EXPECT_FALSE (vexmora::decodeImage (brain, input.getSize() - 2).isValid());
}

// A loop in its LZW codes once made the framework's GIF reader write past its tables.
TEST (GifDecoding, LoopingCodesDecodeWithinTheImage)
{
    const auto input = regression::bytesFromHex (regression::skinImagesWithLoopingGifCodes);
    const auto* brain = static_cast<const juce::uint8*> (input.getData()) + 2;
    const auto image = vexmora::decodeImage (brain, input.getSize() - 2);
    // Unlike the refused inputs, this one must give an image: odd codes may spoil pixels but not
    // the size.
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (1542, 1798));
}

// An out-of-range code size once made the framework's GIF reader write past its tables.
TEST (GifDecoding, AnOutOfRangeCodeSizeIsRefused)
{
    // A 1 x 1 GIF with a two-colour global palette, then an image descriptor with a local palette
    // of two colours, so that the code size byte sits behind both.
    const juce::uint8 gif[] { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                              '!', 0xf9, 4, 0, 0, 0, 0, 0,
                              ',', 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255,
                              144, 2, 0x44, 0x01, 0, ';' };
    // The 144 sits at offset 43, after 13 header bytes, 6 of global palette, 8 of graphic control,
    // 10 of image descriptor and 6 of local palette. The corruption table above tries the same
    // value without a local palette.
    EXPECT_FALSE (vexmora::decodeImage (gif, sizeof (gif)).isValid());
}
