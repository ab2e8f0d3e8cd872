#pragma once

#include "support/RealtimeGuard.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

/** Audio blocks on a thread of their own, as a host's audio callback runs beside its editor.
    processBlock processes the next block and returns how many of its samples are unclean; it runs
    inside the real-time guard, and pluginSideFindings tells what the plug-in's module did there. */
struct AudioThread
{
    explicit AudioThread (std::function<int()> processBlockToUse)
        : processBlock (std::move (processBlockToUse)),
          worker ([this]
                  {
                      while (running.load())
                      {
                          {
                              const realtime::GuardedSection guard;
                              uncleanSamples += processBlock();
                          }

                          ++blocks;
                          std::this_thread::sleep_for (std::chrono::milliseconds (1));
                      }
                  })
    {
    }

    ~AudioThread()
    {
        running = false;
        worker.join();
    }

    /** What the guard saw the plug-in's own code do, with the first call stack, or empty when nothing. */
    static std::string pluginSideFindings()
    {
        const auto findings = realtime::takeFindings();
        return findings.inOwnCode.isClean() ? std::string() : realtime::describe (findings.inOwnCode) + "\n" + findings.firstInOwnCode;
    }

    std::function<int()> processBlock;
    const bool findingsClearedBeforeTheFirstBlock = (realtime::takeFindings(), true);
    std::atomic<bool> running { true };
    std::atomic<int> uncleanSamples { 0 }, blocks { 0 };
    std::thread worker;
};
