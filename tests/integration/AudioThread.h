#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

/** Audio blocks on a thread of their own, as a host's audio callback runs beside its editor.
    processBlock processes the next block and returns how many of its samples are unclean. */
struct AudioThread
{
    explicit AudioThread (std::function<int()> processBlockToUse)
        : processBlock (std::move (processBlockToUse)),
          worker ([this]
                  {
                      while (running.load())
                      {
                          uncleanSamples += processBlock();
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

    std::function<int()> processBlock;
    std::atomic<bool> running { true };
    std::atomic<int> uncleanSamples { 0 }, blocks { 0 };
    std::thread worker;
};
