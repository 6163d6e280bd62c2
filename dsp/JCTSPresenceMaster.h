#pragma once

#include "dsp/SZBase.h"

// Tone stack of the type "C" amplifiers with its presence and master controls, one
// fourth-order passive network. Master at 0 removes every numerator term (silence);
// the network has no DC path.
class JCTSPresenceMaster : public SZBase4x
{
public:
    void updateCoefficients() override;

    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
    float presence = 0.5f;
    float master = 0.5f;
};
