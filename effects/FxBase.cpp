/*
 * Reads parameters with a bounds check and allocates the atomic parameter array, every element set
 * to 0.0.
 */
#include "effects/FxBase.h"

float FxBase::getParameter (int index) const
{
    return hasParameter (index) ? params[static_cast<size_t> (index)].load (std::memory_order_relaxed) : 0.0f;
}

void FxBase::allocateParameters (int count)
{
    // A count of zero or below leaves no array, so getParameter then returns 0.0 for every index.
    numParams = count > 0 ? count : 0;
    params = numParams > 0 ? std::make_unique<std::atomic<float>[]> (static_cast<size_t> (numParams)) : nullptr;
    for (int i = 0; i < numParams; ++i)
        params[static_cast<size_t> (i)].store (0.0f, std::memory_order_relaxed);
}
