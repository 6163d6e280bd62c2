#include "effects/spring/ChirpLanes.h"

#include <iterator>

namespace
{
bool sameCoefficients (const TenthOrderLowpass& a, const TenthOrderLowpass& b) noexcept
{
    return std::equal (std::begin (a.b), std::end (a.b), std::begin (b.b))
           && std::equal (std::begin (a.c), std::end (a.c), std::begin (b.c));
}
} // namespace

namespace ChirpLanes
{
int blockLimit (const ChirpLowDS& first, const ChirpLowDS& second) noexcept
{
    const bool inStep = first.decimation == second.decimation && first.decimationMask == second.decimationMask
                        && first.decimation >= 2
                        && ((first.decimationCounter ^ second.decimationCounter) & first.decimationMask) == 0;
    if (! inStep || ! sameCoefficients (first.decimationFilter, second.decimationFilter)
        || ! sameCoefficients (first.interpolationFilter, second.interpolationFilter))
        return 0;
    int limit = maxBlock;
    for (const auto* s : { &first, &second })
    {
        // The loop's return reads nothing newer than loopDelay >= baseDelay samples back
        // and its taps change nothing newer than baseDelay samples back: a block of
        // baseDelay samples never reads what it writes.
        if (s->modulationDepth < 0 || s->baseDelay < 1)
            return 0;
        limit = std::min (limit, s->baseDelay);
    }
    return limit;
}

} // namespace ChirpLanes
