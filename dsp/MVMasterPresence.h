#pragma once

#include "dsp/SZBase.h"

// Presence and master network of the type "A" models: a 250k master pot and a 150k
// presence pot with 47 nF and 5 nF.
class MVMasterPresence : public SZBase2x
{
public:
    void updateCoefficients() override;

    float presence = 0.5f;
    float master = 0.5f;
};
