#pragma once

#include "input/ExactCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vexmora
{
/** The seeds of holes alike but for their seed (a press held still stacks many), ordered by the phase
    their seed gives the outline's first wave. For a direction, the seeds whose outline may lie
    furthest out come first, and a walk stops once no seed left can reach a given distance. The
    bounds carry margins far above the rounding of the outline's single-precision formula, so a
    seed passed over could not have mattered. */
class SeedPhases
{
public:
    /** Below this many seeds, all of them are simply visited in turn. */
    static constexpr size_t fewSeeds = 8;

    void add (int32_t seed)
    {
        seeds.push_back ({ 0.0, seed });
    }

    /** Sorts the seeds by phase; call once all are added. */
    void prepare()
    {
        constexpr double twoPi = 6.283185307179586;

        for (auto& entry : seeds)
        {
            const auto seedValue = (double) (float) entry.seed;
            entry.phase = std::fmod (seedValue, twoPi);
            if (entry.phase < 0.0)
                entry.phase += twoPi;

            // The sum with three times the angle rounds to the float grid at the seed's size; 2 pi in
            // double stands for the true one, off by up to 1e-7 radians over the seeds' range.
            slack = std::max (slack, (std::abs (seedValue) + 10.0) * 0x1p-24 + 1.0e-7);
        }

        std::sort (seeds.begin(), seeds.end(), [] (const Entry& a, const Entry& b) { return a.phase < b.phase; });
    }

    size_t size() const { return seeds.size(); }

    /** Calls step (seed) for seeds in order of how far out their outline may lie in the direction of
        the angle, for a hole of the given reach, as long as a seed may reach beyond `needed`: a seed
        that cannot (its outline is at most `needed` in this direction) is never passed to step.
        Step returns the new distance needed, which may only grow; infinity ends the walk. */
    template <typename Step>
    void walk (float angle, float reach, double needed, Step&& step) const
    {
        const auto count = seeds.size();

        if (count < fewSeeds)
        {
            for (size_t i = 0; i < count && needed < infinity; ++i)
                needed = step (seeds[i].seed);
            return;
        }

        constexpr double twoPi = 6.283185307179586, halfPi = 1.5707963267948966;
        auto target = std::fmod (halfPi - (double) (3.0f * angle), twoPi);
        if (target < 0.0)
            target += twoPi;

        const auto distanceTo = [&] (size_t index)
        {
            const auto apart = std::abs (seeds[index].phase - target);
            return std::min (apart, twoPi - apart);
        };

        auto right = (size_t) (std::lower_bound (seeds.begin(), seeds.end(), target, [] (const Entry& e, double t)
                                                 { return e.phase < t; })
                               - seeds.begin()) % count;
        auto left = (right + count - 1) % count;
        auto widest = phaseReach (needed, reach);

        for (size_t visited = 0; visited < count; ++visited)
        {
            const auto rightDistance = distanceTo (right), leftDistance = distanceTo (left);
            const auto takeRight = rightDistance <= leftDistance;
            if ((takeRight ? rightDistance : leftDistance) >= widest)
                return;

            const auto before = needed;
            needed = step (seeds[takeRight ? right : left].seed);
            if (needed >= infinity)
                return;

            if (takeRight)
                right = (right + 1) % count;
            else
                left = (left + count - 1) % count;

            if (! exactlyEqual (needed, before))
                widest = phaseReach (needed, reach);
        }
    }

private:
    struct Entry
    {
        double phase;
        int32_t seed;
    };

    static constexpr double infinity = std::numeric_limits<double>::infinity();

    /** How far from the direction's crest a seed's phase may lie and its outline still pass `needed`.
        The outline is reach (0.82 + 0.045 s + 0.025 t) with s the first wave's sine and t at most 1;
        the factor 1 + 1e-6 covers its roundings, 1e-7 the sine's own error. */
    double phaseReach (double needed, float reach) const
    {
        const auto sineNeeded = (needed / ((double) reach * (1.0 + 1.0e-6)) - 0.845) / 0.045 - 1.0e-7;

        if (! (sineNeeded > -1.0))
            return infinity;

        return sineNeeded >= 1.0 ? -1.0 : std::acos (sineNeeded) + slack;
    }

    std::vector<Entry> seeds;
    double slack = 0.0;
};
} // namespace vexmora
