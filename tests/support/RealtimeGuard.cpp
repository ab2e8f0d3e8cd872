/*
 * Counts allocations, releases and locks made by threads inside a GuardedSection, and keeps the
 * first call stack of each group for a failure message. The replaced C library functions and
 * operators at the end call note, which does nothing unless the calling thread is guarded. On
 * Linux, note also walks the stack to tell whether the call came from the module named to
 * watchModule, and from that module's own functions. Call watchModule before the guarded work, and
 * takeFindings after it: that returns the results and resets them for the next round.
 */
#include "support/RealtimeGuard.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // Clang answers through __has_feature and GCC through the __SANITIZE_ macros below, so both are
  // asked. A macro left undefined counts as 0 in the later #if lines.
  #define VEXMORA_GUARD_SANITIZED 1
 #endif
 #if __has_feature(thread_sanitizer)
  #define VEXMORA_GUARD_THREAD_SANITIZED 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VEXMORA_GUARD_SANITIZED 1
#endif
#if defined(__SANITIZE_THREAD__)
 #define VEXMORA_GUARD_THREAD_SANITIZED 1
#endif

#if defined(__linux__)
 #define VEXMORA_GUARD_ON_LINUX 1
 #include <cxxabi.h>
 #include <elf.h>
 #include <dlfcn.h>
 #include <execinfo.h>
 #include <link.h>
 #include <malloc.h>
 #include <pthread.h>
 #include <cerrno>
 #include <climits>
 #include <cstdio>
 #include <cstring>
#endif

// The guard's own code lies in a section of its own, so that its frames can be told from its callers'.
#if VEXMORA_GUARD_ON_LINUX
 #define GUARD_CODE __attribute__ ((section ("vexmora_realtime_guard"), noinline))
// The linker defines these two symbols as the bounds of a section whose name is a valid C
// identifier. Renaming the section means renaming them too.
extern "C" const char __start_vexmora_realtime_guard[];
extern "C" const char __stop_vexmora_realtime_guard[];
#else
 #define GUARD_CODE
 #include <malloc.h>
#endif

namespace realtime
{
namespace
{
// The values index the counter arrays and kindNames in symbolised, so a new kind goes before
// numKinds and needs a name there at the same position.
enum Kind
{
    allocation,
    release,
    lock,
    numKinds
};

// Per thread, so that what other threads allocate or lock during a guarded section is not counted.
thread_local bool guarded = false;
// Without it, an allocation or lock inside backtrace would enter note again and recurse.
thread_local bool busy = false; // inside the guard's own bookkeeping, whose calls are not the caller's

// Shared by all guarded threads. Relaxed increments are enough, because no other data is read on
// the strength of a count.
std::atomic<int> seenEverywhere[numKinds];
std::atomic<int> seenInWatchedModule[numKinds];

// Deeper stacks lose their outermost frames, so a caller more than 48 frames out is neither
// attributed nor printed.
constexpr int maxFrames = 48;

/** A call stack kept for the failure message, written once by the first thread to claim it. */
struct KeptStack
{
    // Two flags, because claiming comes before the frames are written: claimed keeps other threads
    // out, complete tells the reader that the contents are whole.
    std::atomic<bool> claimed { false };
    std::atomic<bool> complete { false };
    Kind kind = allocation;
    void* frames[maxFrames] {};
    int size = 0;
};

// A call counted here has already been counted in seenInWatchedModule and seenEverywhere: note
// narrows step by step.
std::atomic<int> seenInOwnCode[numKinds];
KeptStack firstEverywhere, firstInWatchedModule, firstInOwnCode;

#if VEXMORA_GUARD_ON_LINUX
struct AddressRange
{
    // Half-open: begin belongs to the range, end does not.
    std::uintptr_t begin = 0, end = 0;
};

constexpr int maxRanges = 16;

/** The loaded segments of a module. */
struct ModuleRanges
{
    // A fixed array, since the ranges are searched from within note, where nothing should
    // allocate.
    AddressRange ranges[maxRanges];
    int size = 0;
    std::uintptr_t loadAddress = 0;

    bool contains (const void* address) const
    {
        const auto a = reinterpret_cast<std::uintptr_t> (address);

        for (int i = 0; i < size; ++i)
            if (a >= ranges[i].begin && a < ranges[i].end)
                return true;

        return false;
    }
};

// Guarded threads read these, and ownFunctions, without a lock. They may be written only while
// watching is false and no guarded thread is still inside note.
ModuleRanges testProgram, watchedModule;
std::atomic<bool> watching { false };

/** The watched module's own functions, sorted by address. */
std::vector<AddressRange> ownFunctions;
std::string watchedPath;

GUARD_CODE bool isGuardCode (const void* address)
{
    const auto* a = static_cast<const char*> (address);
    return a >= __start_vexmora_realtime_guard && a < __stop_vexmora_realtime_guard;
}

GUARD_CODE void keep (KeptStack& kept, Kind kind, void* const* frames, int size)
{
    // The exchange lets exactly one thread through until takeFindings resets the flag; later
    // stacks are dropped, so the first one is kept.
    if (kept.claimed.exchange (true))
        return;

    kept.kind = kind;
    kept.size = size < maxFrames ? size : maxFrames;

    for (int i = 0; i < kept.size; ++i)
        kept.frames[i] = frames[i];

    // Set last: a reader that sees complete also sees the kind, size and frames written above.
    kept.complete = true;
}

/** Whether the innermost frame that lies in the test program or in the watched module lies in the
    module: libraries in between (the C++ library, the C library, a host library) are passed over. */
GUARD_CODE bool calledFromWatchedModule (void* const* frames, int size)
{
    // Goes from the innermost frame outwards. With frames in the C++ library, the module and the
    // test program, the module is met first and the answer is true; with the C library, the test
    // program and then the module, it is false.
    for (int i = 0; i < size; ++i)
    {
        // A return address points after its call; the call itself lies one byte before.
        const auto* call = static_cast<const char*> (frames[i]) - 1;

        if (watchedModule.contains (call))
            return true;

        if (testProgram.contains (call))
            return false;
    }

    return false;
}

GUARD_CODE bool isOwnFunction (const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t> (address);
    // Finds the first range that ends after the address, then checks that it also begins at or
    // before it. With ranges 100 to 200 and 300 to 400, address 250 leads to the second range,
    // which begins too late, so the answer is false; 350 leads to the same range and gives true.
    std::size_t low = 0, high = ownFunctions.size();

    while (low < high)
    {
        const auto middle = (low + high) / 2;

        if (ownFunctions[middle].end <= a)
            low = middle + 1;
        else
            high = middle;
    }

    return low < ownFunctions.size() && a >= ownFunctions[low].begin;
}

/** Whether one of the watched module's own functions is on the stack before the test program's code. */
GUARD_CODE bool calledFromOwnCode (void* const* frames, int size)
{
    for (int i = 0; i < size; ++i)
    {
        // One byte back, as in calledFromWatchedModule: when a call is the last instruction of a
        // function, its return address already lies in whatever follows.
        const auto* call = static_cast<const char*> (frames[i]) - 1;

        // The walk ends at the test program, so an own function further out, which called back
        // into the test, does not count. Foreign frames of the module, such as a library linked
        // into it, are passed over.
        if (testProgram.contains (call))
            return false;

        if (isOwnFunction (call))
            return true;
    }

    return false;
}
#endif

GUARD_CODE void note (Kind kind)
{
    // Both flags belong to the calling thread, so unguarded code pays for little more than this
    // test.
    if (! guarded || busy)
        return;

    busy = true;
    seenEverywhere[kind].fetch_add (1, std::memory_order_relaxed);

#if VEXMORA_GUARD_ON_LINUX
    // On the stack, so that taking the trace needs no memory from the heap.
    void* frames[maxFrames];
    const auto size = backtrace (frames, maxFrames);
    auto first = 0;

    // Drops the leading frames of note and the replaced function that called it, so that a kept
    // stack starts at their caller.
    while (first < size && isGuardCode (frames[first]))
        ++first;

    keep (firstEverywhere, kind, frames + first, size - first);

    // The acquire load pairs with the store at the end of watchModule: a thread that sees true
    // also sees the ranges and functions set before it.
    if (watching.load (std::memory_order_acquire) && calledFromWatchedModule (frames + first, size - first))
    {
        seenInWatchedModule[kind].fetch_add (1, std::memory_order_relaxed);
        keep (firstInWatchedModule, kind, frames + first, size - first);

        if (calledFromOwnCode (frames + first, size - first))
        {
            seenInOwnCode[kind].fetch_add (1, std::memory_order_relaxed);
            keep (firstInOwnCode, kind, frames + first, size - first);
        }
    }
#endif

    busy = false;
}

#if VEXMORA_GUARD_ON_LINUX
/** The module's loaded segments, found by its file (empty name: the test program itself). */
ModuleRanges rangesOf (const std::string& canonicalPath)
{
    struct Search
    {
        const std::string& path;
        ModuleRanges found;
    } search { canonicalPath, {} };

    // The callback runs once per loaded module, and a result other than 0 ends the iteration. The
    // test program reports an empty name, which is why an empty path selects it. Other names are
    // resolved first, so that a module loaded through a link or a relative path still matches.
    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* context)
        {
            auto& s = *static_cast<Search*> (context);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            char* resolved = name.empty() ? nullptr : realpath (name.c_str(), nullptr);
            const auto matches = s.path.empty() ? name.empty() : (resolved != nullptr && s.path == resolved);
            std::free (resolved);

            if (! matches)
                return 0;

            s.found.loadAddress = info->dlpi_addr;

            // A segment's address in the file is relative to the load address: loaded at 0x7000, a
            // segment at 0x1000 of size 0x500 covers 0x8000 up to 0x8500. Segments beyond
            // maxRanges are left out.
            for (int i = 0; i < info->dlpi_phnum && s.found.size < maxRanges; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    s.found.ranges[s.found.size++] = { info->dlpi_addr + info->dlpi_phdr[i].p_vaddr,
                                                       info->dlpi_addr + info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz };

            return 1;
        },
        &search);

    return search.found;
}

/** The address ranges of the functions in an ELF file's symbol table whose names contain one of
    the given texts, for a module loaded at loadAddress. */
std::vector<AddressRange> functionsNamed (const std::string& path, const std::vector<std::string>& names, std::uintptr_t loadAddress)
{
    // Files of 1 GiB or more are not read. Like a failed read, they leave bytes empty, which the
    // header check below turns into an empty result.
    constexpr std::int64_t largestModule = 1 << 30;
    std::vector<AddressRange> found;
    std::FILE* file = std::fopen (path.c_str(), "rb");

    if (file == nullptr)
        return found;

    std::vector<char> bytes;

    if (std::fseek (file, 0, SEEK_END) == 0)
    {
        const auto size = std::ftell (file);

        if (size > 0 && size < largestModule && std::fseek (file, 0, SEEK_SET) == 0)
        {
            bytes.resize ((std::size_t) size);

            if (std::fread (bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
        }
    }

    std::fclose (file);

    // Every offset the file gives is checked against its size before it is followed.
    auto fits = [&bytes] (std::uint64_t offset, std::uint64_t length) { return offset <= bytes.size() && length <= bytes.size() - offset; };

    if (! fits (0, sizeof (Elf64_Ehdr)) || std::memcmp (bytes.data(), ELFMAG, SELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64)
        return found;

    // Copied out, here and for sections and symbols, because an offset in a byte buffer need not
    // have the alignment the structure requires.
    Elf64_Ehdr header;
    std::memcpy (&header, bytes.data(), sizeof (header));

    if (header.e_shentsize != sizeof (Elf64_Shdr) || ! fits (header.e_shoff, (std::uint64_t) header.e_shnum * sizeof (Elf64_Shdr)))
        return found;

    auto sectionAt = [&] (std::size_t index)
    {
        Elf64_Shdr section;
        std::memcpy (&section, bytes.data() + header.e_shoff + index * sizeof (Elf64_Shdr), sizeof (section));
        return section;
    };

    for (std::size_t index = 0; index < header.e_shnum; ++index)
    {
        const auto symbols = sectionAt (index);

        // Reads the full symbol table, not the dynamic one, so a stripped module yields no
        // functions. For this section type, sh_link is the index of the section that holds the
        // names.
        if (symbols.sh_type != SHT_SYMTAB || symbols.sh_link >= header.e_shnum || ! fits (symbols.sh_offset, symbols.sh_size))
            continue;

        const auto strings = sectionAt (symbols.sh_link);

        if (! fits (strings.sh_offset, strings.sh_size))
            continue;

        for (std::uint64_t offset = 0; offset + sizeof (Elf64_Sym) <= symbols.sh_size; offset += sizeof (Elf64_Sym))
        {
            Elf64_Sym symbol;
            std::memcpy (&symbol, bytes.data() + symbols.sh_offset + offset, sizeof (symbol));

            // Keeps functions defined in this module that have a size: undefined symbols live
            // elsewhere, and an empty range could never contain an address.
            if (ELF64_ST_TYPE (symbol.st_info) != STT_FUNC || symbol.st_size == 0 || symbol.st_shndx == SHN_UNDEF
                || symbol.st_name >= strings.sh_size)
                continue;

            const auto* name = bytes.data() + strings.sh_offset + symbol.st_name;
            // The length is bounded by what is left of the string table, in case the last name
            // lacks its terminator.
            const std::string symbolName (name, strnlen (name, strings.sh_size - symbol.st_name));

            // The names in the table are mangled, so a wanted text must occur in that form:
            // "vexmora" is found in "_ZN7vexmora4tickEv". The break adds a symbol once even when
            // several texts match.
            for (const auto& wanted : names)
                if (symbolName.find (wanted) != std::string::npos)
                {
                    found.push_back ({ loadAddress + symbol.st_value, loadAddress + symbol.st_value + symbol.st_size });
                    break;
                }
        }
    }

    // isOwnFunction searches by halving and relies on this order.
    std::sort (found.begin(), found.end(), [] (const AddressRange& a, const AddressRange& b) { return a.begin < b.begin; });
    return found;
}

std::string symbolised (const KeptStack& kept)
{
    // A stack that was never claimed, or is still being written, gives no text.
    if (! kept.complete.load())
        return {};

    const char* kindNames[] { "allocation", "release", "lock" };
    std::string text = std::string ("first ") + kindNames[kept.kind] + ":\n";

    for (int i = 0; i < kept.size; ++i)
    {
        // The look-up uses the address one byte back, so that it falls in the calling function.
        // The printed offset is that of the return address itself: 0x5010 in a module based at
        // 0x5000 gives +0x10. Where no module is found, the base is null and the whole address is
        // printed.
        Dl_info info {};
        const auto found = dladdr (static_cast<const char*> (kept.frames[i]) - 1, &info) != 0;
        const char* module = found && info.dli_fname != nullptr ? info.dli_fname : "?";
        // Without a symbol, the offset into the module, for addr2line.
        char offset[32];
        std::snprintf (offset, sizeof (offset), "+0x%zx",
                       (std::size_t) (static_cast<const char*> (kept.frames[i]) - static_cast<const char*> (found ? info.dli_fbase : nullptr)));
        std::string function = offset;

        if (found && info.dli_sname != nullptr)
        {
            int status = 0;
            // Fails for plain C names such as malloc, which are then printed as they are. The
            // result comes from malloc and has to be freed here.
            char* demangled = abi::__cxa_demangle (info.dli_sname, nullptr, nullptr, &status);
            function = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
            std::free (demangled);
        }

        text += "    " + function + " in " + module + "\n";
    }

    return text;
}

// The first backtrace loads the unwinder, which allocates: it happens here, not on a guarded thread.
const bool unwinderLoaded = []
{
    // Runs during static initialisation, as the initialiser of a constant, before a test can open
    // a guarded section.
    void* frames[2];
    return backtrace (frames, 2) > 0;
}();
#else
std::string symbolised (const KeptStack&) { return {}; }
#endif

Counts takeCounts (std::atomic<int> (&seen)[numKinds])
{
    // Each exchange reads and clears in one step, so an event noted meanwhile falls into this
    // result or the next and is not lost.
    return { seen[allocation].exchange (0), seen[release].exchange (0), seen[lock].exchange (0) };
}
} // namespace

// Also true in sanitizer builds on Linux: there the allocator's hooks report instead of the
// replaced functions.
bool seesTheMallocFamily()
{
#if VEXMORA_GUARD_ON_LINUX
    return true;
#else
    return false;
#endif
}

bool seesLocks()
{
#if VEXMORA_GUARD_ON_LINUX && ! VEXMORA_GUARD_THREAD_SANITIZED
    return true;
#else
    return false;
#endif
}

bool attributesToModules()
{
    return seesTheMallocFamily();
}

std::string whatIsNotSeen()
{
#if ! VEXMORA_GUARD_ON_LINUX
    return "on Windows the C library's allocation and lock functions cannot be replaced from the test "
           "program (a module calls its own imports), so only the test program's operator new and delete are seen";
#elif VEXMORA_GUARD_THREAD_SANITIZED
    return "under ThreadSanitizer, which owns the lock functions, locks are not seen";
#else
    return {};
#endif
}

GuardedSection::GuardedSection()
{
    // A plain flag, not a depth: sections must not be nested on one thread, since the end of the
    // inner one would end the outer one as well. Begin and end must be on the same thread.
    guarded = true;
}

GuardedSection::~GuardedSection()
{
    guarded = false;
}

// Returns how many own functions were found, or -1 when the file is not loaded as a module or the
// platform offers no attribution. The module must be loaded before the call. When it is already
// watched at the same address, the earlier ownCodeNames stay in force.
int watchModule (const std::string& path, const std::vector<std::string>& ownCodeNames)
{
#if VEXMORA_GUARD_ON_LINUX
    char* resolved = realpath (path.c_str(), nullptr);
    const std::string canonicalPath = resolved != nullptr ? resolved : "";
    std::free (resolved);
    // An unresolvable path must not reach rangesOf, where an empty one means the test program.
    const auto module = canonicalPath.empty() ? ModuleRanges {} : rangesOf (canonicalPath);

    // The same module where it was: what guarded threads read stays untouched.
    if (watching && canonicalPath == watchedPath && module.loadAddress == watchedModule.loadAddress)
        return (int) ownFunctions.size();

    // Switched off before the data changes and on again only once all of it is in place. Nothing
    // waits for a thread already past its check in note, so change modules while no guarded thread
    // runs.
    watching = false;
    watchedModule = module;
    watchedPath = canonicalPath;
    testProgram = rangesOf ({});

    if (watchedModule.size == 0 || testProgram.size == 0)
        return -1;

    ownFunctions = functionsNamed (canonicalPath, ownCodeNames, watchedModule.loadAddress);
    watching = true;
    return (int) ownFunctions.size();
#else
    (void) path;
    (void) ownCodeNames;
    return -1;
#endif
}

Findings takeFindings()
{
    // The braces evaluate from left to right, so the counts are taken before symbolised starts to
    // allocate. On a thread that is still guarded, those allocations would enter the next
    // findings.
    Findings findings { takeCounts (seenEverywhere), takeCounts (seenInWatchedModule), takeCounts (seenInOwnCode),
                        symbolised (firstEverywhere), symbolised (firstInWatchedModule), symbolised (firstInOwnCode) };

    for (auto* kept : { &firstEverywhere, &firstInWatchedModule, &firstInOwnCode })
    {
        // The order matters: once claimed is false, another thread may fill the stack, and
        // clearing complete after that could hide its result.
        kept->complete = false;
        kept->claimed = false;
    }

    return findings;
}

std::string describe (const Counts& counts)
{
    // Counts of 1, 0 and 2 give "1 allocation, 0 releases and 2 locks".
    auto count = [] (int n, const char* one, const char* many) { return std::to_string (n) + " " + (n == 1 ? one : many); };
    return count (counts.allocations, "allocation", "allocations") + ", " + count (counts.releases, "release", "releases")
         + " and " + count (counts.locks, "lock", "locks");
}
} // namespace realtime

//==============================================================================
// The replaced functions. Each notes what it is asked for, then does it as the C library would.
using realtime::note;

#if VEXMORA_GUARD_ON_LINUX && VEXMORA_GUARD_SANITIZED
// The sanitizers' allocator interface (sanitizer/allocator_interface.h, which not every compiler ships).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t), void (*) (const volatile void*));

namespace
{
// The sanitizer's allocator calls these for every allocation and release, operator new's included.
GUARD_CODE void noteAllocation (const volatile void*, std::size_t) { realtime::note (realtime::allocation); }
GUARD_CODE void noteRelease (const volatile void* block)
{
    // Releasing a null pointer does nothing, so it is not counted; the other release functions
    // here follow the same rule.
    if (block != nullptr)
        realtime::note (realtime::release);
}

// The constant exists for its initialiser, which installs the hooks at start-up; the call returns
// 0 on failure.
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteAllocation, noteRelease) != 0;
} // namespace
#endif

#if VEXMORA_GUARD_ON_LINUX && ! VEXMORA_GUARD_SANITIZED
// The C library's allocator under its second names. Calling these directly avoids a dlsym look-up,
// which may itself allocate and would then come back into the function being looked up.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

GUARD_CODE void* malloc (std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_malloc (size);
}

GUARD_CODE void* calloc (std::size_t count, std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_calloc (count, size);
}

GUARD_CODE void* realloc (void* block, std::size_t size) noexcept
{
    // Counted as one allocation whatever happens to the block: growing, shrinking or staying in
    // place. No release is noted for the old block.
    note (realtime::allocation);
    return __libc_realloc (block, size);
}

GUARD_CODE void* reallocarray (void* block, std::size_t count, std::size_t size) noexcept
{
    // The division tests for overflow without causing it: count * size would wrap around and yield
    // a block far too small. A refused request is not counted.
    if (size != 0 && count > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }

    note (realtime::allocation);
    return __libc_realloc (block, count * size);
}

GUARD_CODE void free (void* block) noexcept
{
    if (block != nullptr)
        note (realtime::release);

    __libc_free (block);
}

GUARD_CODE void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_memalign (alignment, size);
}

GUARD_CODE void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_memalign (alignment, size);
}

GUARD_CODE int posix_memalign (void** block, std::size_t alignment, std::size_t size) noexcept
{
    // The alignment must be a multiple of the pointer size and a power of two. With 8-byte
    // pointers, 4 fails the first test; 24 passes it but fails the second, as 24 & 23 is 16; 32
    // passes both. Errors are returned, not put in errno, and *block stays as it was.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    note (realtime::allocation);
    void* memory = __libc_memalign (alignment, size);

    if (memory == nullptr)
        return ENOMEM;

    *block = memory;
    return 0;
}

GUARD_CODE void* valloc (std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_valloc (size);
}

GUARD_CODE void* pvalloc (std::size_t size) noexcept
{
    note (realtime::allocation);
    return __libc_pvalloc (size);
}
}

namespace
{
// An alignment of 0 stands for the plain operators. A size of 0 becomes 1, because operator new
// must return a non-null pointer even then. It calls the __libc_ names, not malloc, so that one
// new is counted once.
GUARD_CODE void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    note (realtime::allocation);
    auto* block = alignment == 0 ? __libc_malloc (size == 0 ? 1 : size) : __libc_memalign (alignment, size == 0 ? 1 : size);

    if (block == nullptr)
        throw std::bad_alloc();

    return block;
}

GUARD_CODE void* allocateOrNull (std::size_t size, std::size_t alignment) noexcept
{
    note (realtime::allocation);
    return alignment == 0 ? __libc_malloc (size == 0 ? 1 : size) : __libc_memalign (alignment, size == 0 ? 1 : size);
}

GUARD_CODE void releaseBlock (void* block) noexcept
{
    if (block != nullptr)
        note (realtime::release);

    // Serves aligned blocks too, since the C library frees what memalign returned in the same way.
    __libc_free (block);
}
} // namespace
#elif ! VEXMORA_GUARD_ON_LINUX
namespace
{
// Windows: the test program's own operator new and delete, over the C library's allocator.
void* allocateOrNull (std::size_t size, std::size_t alignment) noexcept
{
    note (realtime::allocation);
    // _aligned_malloc takes the size first, the reverse of memalign.
    return alignment == 0 ? std::malloc (size == 0 ? 1 : size) : _aligned_malloc (size == 0 ? 1 : size, alignment);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    // The allocation is noted inside allocateOrNull, so it must not be noted here again.
    if (auto* block = allocateOrNull (size, alignment))
        return block;

    throw std::bad_alloc();
}

void releaseBlock (void* block) noexcept
{
    if (block != nullptr)
        note (realtime::release);

    std::free (block);
}

void releaseAlignedBlock (void* block) noexcept
{
    if (block != nullptr)
        note (realtime::release);

    // Blocks from _aligned_malloc must go back through _aligned_free and not through free, hence
    // two release functions on Windows.
    _aligned_free (block);
}
} // namespace
#endif

#if ! VEXMORA_GUARD_SANITIZED || ! VEXMORA_GUARD_ON_LINUX
 #if VEXMORA_GUARD_ON_LINUX
  #define RELEASE_ALIGNED releaseBlock
 #else
  #define RELEASE_ALIGNED releaseAlignedBlock
 #endif
// The forms are replaced together, so that a block from one of these operators is released by the
// matching function. Sanitizer builds on Linux keep their own operators, whose calls reach the
// hooks.
GUARD_CODE void* operator new (std::size_t size) { return allocateOrThrow (size, 0); }
GUARD_CODE void* operator new[] (std::size_t size) { return allocateOrThrow (size, 0); }
GUARD_CODE void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0); }
GUARD_CODE void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size, 0); }
GUARD_CODE void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
GUARD_CODE void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
GUARD_CODE void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (size, (std::size_t) a); }
GUARD_CODE void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (size, (std::size_t) a); }
GUARD_CODE void operator delete (void* block) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete[] (void* block) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete (void* block, std::size_t) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete[] (void* block, std::size_t) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete (void* block, const std::nothrow_t&) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete[] (void* block, const std::nothrow_t&) noexcept { releaseBlock (block); }
GUARD_CODE void operator delete (void* block, std::align_val_t) noexcept { RELEASE_ALIGNED (block); }
GUARD_CODE void operator delete[] (void* block, std::align_val_t) noexcept { RELEASE_ALIGNED (block); }
GUARD_CODE void operator delete (void* block, std::size_t, std::align_val_t) noexcept { RELEASE_ALIGNED (block); }
GUARD_CODE void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { RELEASE_ALIGNED (block); }
GUARD_CODE void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { RELEASE_ALIGNED (block); }
GUARD_CODE void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { RELEASE_ALIGNED (block); }
 #undef RELEASE_ALIGNED
#endif

#if VEXMORA_GUARD_ON_LINUX && ! VEXMORA_GUARD_THREAD_SANITIZED
namespace
{
/** The C library's own definition of a function replaced here, looked up once. */
template <typename Function>
Function next (std::atomic<Function>& cached, const char* name)
{
    auto function = cached.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        // The look-up may allocate, which is the guard's doing, not the caller's.
        const auto wasBusy = std::exchange (realtime::busy, true);
        // RTLD_NEXT skips this program's definition and finds the one behind it in the search
        // order. Two threads arriving together both look it up and store the same address, which
        // is harmless.
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        // Put back rather than cleared: the lock may have been taken within the guard's own
        // bookkeeping, where busy must stay set.
        realtime::busy = wasBusy;
        cached.store (function, std::memory_order_release);
    }

    return function;
}
} // namespace

 // Defines a replacement that notes a lock and forwards to the C library's function of the same
 // name. The attempt is counted before its outcome is known, so a failed trylock counts too. The
 // static pointer is initialised at compile time and so needs no initialisation guard, which could
 // itself take a lock.
 #define VEXMORA_FORWARD_LOCK(name, parameters, arguments, exceptionSpecification) \
     GUARD_CODE int name parameters exceptionSpecification                        \
     {                                                                            \
         note (realtime::lock);                                                   \
         static std::atomic<int (*) parameters> cached { nullptr };               \
         return next (cached, #name) arguments;                                   \
     }

extern "C"
{
// Parameters and exception specification must agree with the system header's declarations. The
// condition waits pass an empty last argument because they are thread cancellation points and not
// declared as non-throwing. They count as locks, since a wait takes the mutex again before it
// returns.
VEXMORA_FORWARD_LOCK (pthread_mutex_lock, (pthread_mutex_t* m), (m), noexcept)
VEXMORA_FORWARD_LOCK (pthread_mutex_trylock, (pthread_mutex_t* m), (m), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_rdlock, (pthread_rwlock_t* l), (l), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_wrlock, (pthread_rwlock_t* l), (l), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_tryrdlock, (pthread_rwlock_t* l), (l), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_trywrlock, (pthread_rwlock_t* l), (l), noexcept)
VEXMORA_FORWARD_LOCK (pthread_mutex_timedlock, (pthread_mutex_t* m, const timespec* t), (m, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_mutex_clocklock, (pthread_mutex_t* m, clockid_t c, const timespec* t), (m, c, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_timedrdlock, (pthread_rwlock_t* l, const timespec* t), (l, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_timedwrlock, (pthread_rwlock_t* l, const timespec* t), (l, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_clockrdlock, (pthread_rwlock_t* l, clockid_t c, const timespec* t), (l, c, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_rwlock_clockwrlock, (pthread_rwlock_t* l, clockid_t c, const timespec* t), (l, c, t), noexcept)
VEXMORA_FORWARD_LOCK (pthread_cond_wait, (pthread_cond_t* v, pthread_mutex_t* m), (v, m), )
VEXMORA_FORWARD_LOCK (pthread_cond_timedwait, (pthread_cond_t* v, pthread_mutex_t* m, const timespec* t), (v, m, t), )
VEXMORA_FORWARD_LOCK (pthread_cond_clockwait, (pthread_cond_t* v, pthread_mutex_t* m, clockid_t c, const timespec* t), (v, m, c, t), )
VEXMORA_FORWARD_LOCK (pthread_spin_lock, (pthread_spinlock_t* l), (l), noexcept)
}
 #undef VEXMORA_FORWARD_LOCK
#endif
