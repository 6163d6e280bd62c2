#include "effects/BypassFadeFx.h"

#include <cmath>

void BypassFadeFx::setSampleRate (float rate)
{
    if (! std::isfinite (rate) || rate <= 0.0f)
        return;

    FxBase::setSampleRate (rate);
    const int length = static_cast<int> (std::floor (rate * 0.025f));
    fadeLength = length > 0 ? length : 1;
    fadeLengthDouble = static_cast<double> (fadeLength);
}

void BypassFadeFx::reset()
{
    FxBase::reset();
    firstFade = true;
    fadeCounter = 0;
    fadeMix = 0.0;
    fadeIncrement = 0.0;
}

void BypassFadeFx::setParameter (int index, float value)
{
    if (! hasParameter (index) || ! std::isfinite (value))
        return;

    params[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    if (index == 0)
        setOnValue (value);
}

void BypassFadeFx::setOnValue (float value) noexcept
{
    if (value > 0.0f)
    {
        on.store (true, std::memory_order_relaxed);
        fadeTarget.store (1.0, std::memory_order_relaxed);
    }
    else
    {
        fadeTarget.store (0.0, std::memory_order_relaxed);
    }
}

void BypassFadeFx::startBypassFade()
{
    const bool switchingOn = fadeTarget.load (std::memory_order_relaxed) > 0.5;
    fadeEnd = switchingOn ? 1.0 : 0.0;

    if (firstFade)
    {
        firstFade = false;
        fadeMix = fadeEnd;
        on.store (switchingOn, std::memory_order_relaxed);
    }

    if (switchingOn)
    {
        initCoefficients();
        clearState();
        recomputeForSwitchOn();
    }

    fadeCounter = 0;
    fading = true;
    fadeIncrement = (fadeEnd - fadeMix) * (1.0 / fadeLengthDouble);
}

bool BypassFadeFx::beginBlock (bool buffersValid, int numSamples)
{
    if (! buffersValid || numSamples <= 0)
        return false;

    if (fadeRequested.exchange (false, std::memory_order_acquire))
    {
        // The crossfade of a previous switch-off may have cleared `on` after the
        // setter raised it; a pending switch-on restores it.
        if (fadeTarget.load (std::memory_order_relaxed) > 0.5)
            on.store (true, std::memory_order_relaxed);
        startBypassFade();
    }
    if (! on.load (std::memory_order_relaxed))
    {
        // Only a crossfade that has reached 0.0 (or the first one, jumping there)
        // switches the effect off, so its mix stands at 0.0: a switch-off taken over
        // while it is off has nothing left to fade.
        fading = false;
        return false;
    }
    // `on` raised from another thread takes effect with the crossfade requested after
    // it; until then an effect whose mix stands at 0.0 stays dry.
    return fading || fadeMix != 0.0;
}

void BypassFadeFx::endFadeBlock() noexcept
{
    if (fadeMix == 1.0)
    {
        fading = false;
    }
    else if (fadeMix == 0.0)
    {
        fading = false;
        on.store (false, std::memory_order_relaxed);
    }
}
