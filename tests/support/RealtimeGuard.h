#pragma once

#include <string>
#include <vector>

/** Sees what code on an audio thread must never do: allocate or release memory, or wait for a lock.
    A thread is watched only inside a GuardedSection, so the rest of the test runs freely.

    On Linux the test program itself defines malloc, calloc, realloc, free, the aligned forms, every
    operator new and delete, and the pthread mutex, read-write lock and condition-variable waits,
    and forwards them to the C library: every module of the process, a loaded plug-in too, calls
    these. Under a sanitizer, which owns the allocator, its allocation hooks are used instead, and
    under ThreadSanitizer, which owns the lock functions, locks are not seen. On Windows only the
    test program's own operator new and delete are seen. */
namespace realtime
{
/** What was seen on guarded threads. */
struct Counts
{
    int allocations = 0; // malloc, calloc, realloc, the aligned forms and operator new in every form
    int releases = 0; // free and operator delete of a block
    int locks = 0; // mutex and read-write lock acquisitions, condition-variable and spin-lock waits

    bool isClean() const { return allocations == 0 && releases == 0 && locks == 0; }
};

/** What was seen since the findings were last taken. */
struct Findings
{
    Counts everywhere;

    /** Those whose innermost caller, among the test program's code and the watched module's, is the
        watched module's: what the plug-in did, as opposed to what its host did around it. */
    Counts inWatchedModule;

    /** Those of the watched module with one of its own functions (named by watchModule) on the
        stack before the test program's code: what the plug-in's code did, as opposed to what the
        framework's plug-in wrapper in the same module did around it. */
    Counts inOwnCode;

    /** The call stack of the first finding of each kind, one frame a line, for the failure message. */
    std::string firstEverywhere, firstInWatchedModule, firstInOwnCode;
};

/** Whether calls of the C allocation functions are seen in this build (operator new always is). */
bool seesTheMallocFamily();

/** Whether lock acquisitions are seen in this build. */
bool seesLocks();

/** Whether findings can be attributed to a loaded module in this build. */
bool attributesToModules();

/** What this build does not see and why, for a skipped test's message; empty when it sees it all. */
std::string whatIsNotSeen();

/** While it lives, everything forbidden that this thread does is counted. Sections do not nest. */
class GuardedSection
{
public:
    GuardedSection();
    ~GuardedSection();

    GuardedSection (const GuardedSection&) = delete;
    GuardedSection& operator= (const GuardedSection&) = delete;
};

/** Attributes findings to the loaded module of this file (a plug-in's shared library) from now on,
    and to those of its functions whose symbol names contain one of ownCodeNames (read from the
    file's symbol table). Returns how many such functions it found, or -1 when no such module is
    loaded or this build cannot attribute. */
int watchModule (const std::string& path, const std::vector<std::string>& ownCodeNames);

/** Takes the findings so far, and starts counting again from zero. */
Findings takeFindings();

/** The counts in words, such as "2 allocations, 0 releases and 1 lock". */
std::string describe (const Counts& counts);
} // namespace realtime
