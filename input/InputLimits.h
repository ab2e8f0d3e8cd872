#pragma once

#include <cstddef>
#include <cstdint>

/** Every limit on what a file from outside may hold or ask for, in one place. Patients, skins and
    the selection file come from other people and other machines. Each limit lies far above what
    this program writes or ships, and low enough that the largest accepted input still loads in a
    moment on the message thread (bench/RefusalBench.cpp measures each).

    Limit                      Value        What the program writes or ships, and why this value
    -------------------------  -----------  ------------------------------------------------------
    largestPatientFileBytes    8 MiB        Shipped patients are 220 to 260 KB, most of it the
                                            brain picture in Base64; one with mostMarks marks,
                                            which it holds twice, is about 1.2 MB. 8 MiB leaves
                                            room for the picture of a brain many times the shipped
                                            one's size; a larger picture is not saved. A file of
                                            nothing but marks at this size parses in under 1 s.
    largestSkinIniBytes        64 KiB       Shipped skin.ini files are about 350 bytes.
    largestSelectionFileBytes  4 KiB        The program writes one folder name and CR LF.
    largestImageFileBytes      32 MiB       The largest shipped image file is 210 KB; 32 MiB holds
                                            even an uncompressed image of largestImageArea pixels.
    largestImageSide           16384 px     The largest shipped side is 1600 px.
    largestImageArea           8 Mi px      The largest shipped image is 1600 x 1201 (1.9 M px);
                                            a 3840 x 2160 background still fits. Decoded, that is
                                            32 MiB of pixels, and about 0.1 s of decoding.
    longestSkinIniLine         1024 chars   The longest shipped skin.ini line has 40 characters.
    longestSkinText            256 chars    Zone names and the patient file title are drawn in
                                            boxes a few words wide; the longest shipped is 22.
    longestSkinName            255 chars    Folder names hold at most 255 bytes on common file
                                            systems, so no longer name can name a skin.
    mostXmlTagEnds             1000         Documents this program writes have a dozen; the
                                            framework's parser recurses once per element.
    mostMarks                  5000         Marks taken from a patient file or a state, and the
                                            most the tools make. The shipped patients hold at most
                                            80; scalpel cuts lie 4 pixels apart within a zone, so
                                            blackening the whole default brain (146,690 pixels)
                                            takes about 3,700; a press held without a tool adds
                                            600 a minute. At this count a patient of another brain
                                            size loads, is rescaled and fitted in about 0.2 s.
    mostPresetListingEntries   5000         Entries of any kind the patient menu looks at in one
                                            presets folder, at every depth. The shipped folder
                                            holds 6 patients and the program saves at its top
                                            level; a menu of more items cannot be read. A folder
                                            that is (or holds) a large tree then still lists in
                                            under 50 ms, folders and all.
    deepestPresetFolder        8 levels     Subfolders below a presets folder that the menu opens.
                                            The program writes none and Clinic/Ward/Smith is two;
                                            submenus nested deeper run off the screen, and the
                                            walk's recursion stays shallow.

    A file over its size limit counts as unreadable, as does anything that is not a regular file;
    an image over a side or the area is undecodable; an overlong skin.ini line is skipped like a
    line without the wanted key; a longer text is cut; a longer skin name is no selection; marks
    beyond the most are ignored, and everything else of their file or state is kept; the patient
    menu lists what it found within its entries and depth. */
namespace vexmora::limits
{
inline constexpr std::int64_t largestPatientFileBytes = 8 * 1024 * 1024;
inline constexpr std::int64_t largestSkinIniBytes = 64 * 1024;
inline constexpr std::int64_t largestSelectionFileBytes = 4 * 1024;
inline constexpr std::int64_t largestImageFileBytes = 32 * 1024 * 1024;

inline constexpr int largestImageSide = 16384;
inline constexpr std::int64_t largestImageArea = 8 * 1024 * 1024;

inline constexpr int longestSkinIniLine = 1024;
inline constexpr int longestSkinText = 256;
inline constexpr int longestSkinName = 255;

inline constexpr int mostXmlTagEnds = 1000;
inline constexpr std::size_t mostMarks = 5000;

inline constexpr int mostPresetListingEntries = 5000;
inline constexpr int deepestPresetFolder = 8;
} // namespace vexmora::limits
