/*
 * Tests the effect base class in two ways: through a parameterless subclass that logs its state
 * and coefficient calls, and through two real effects that have parameters. The checks cover the
 * name, parameter storage, bounds on parameter indexes, the order in which reset calls its hooks,
 * and whether the owner's direct writes to params are what getParameter reads.
 */
#include "effects/NoiseGate2.h"
#include "effects/SaltmeranLimiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// An effect without parameters, recording the order of the life-cycle calls.
class BareFx : public FxBase
{
public:
    BareFx() : FxBase ("Bare") {}

    void clearState() override { calls += "S"; }
    void initCoefficients() override { calls += "C"; }
    void setParameter (int index, float value) override
    {
        // The write goes through only for an index the base class reports as valid, so on this
        // parameterless effect every write is dropped and reads return zero.
        if (hasParameter (index))
            params[static_cast<size_t> (index)] = value;
    }
    void processStereo (double*, double*, int) override {}
    void processMono (double*, int) override {}
    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}

    std::string calls;
};

TEST (FxBase, EffectWithoutParametersReadsZero)
{
    BareFx fx;
    EXPECT_STREQ (fx.getName(), "Bare");
    EXPECT_EQ (fx.getParameters(), nullptr);
    EXPECT_EQ (fx.getNumParameters(), 0);
    fx.setParameter (0, 1.0f);
    EXPECT_EQ (fx.getParameter (0), 0.0f);
}

TEST (FxBase, ResetClearsStateBeforeCoefficients)
{
    BareFx fx;
    fx.reset();
    EXPECT_EQ (fx.calls, "SC");
    fx.setSampleRate (96000.0f);
    EXPECT_EQ (fx.sampleRate, 96000.0f);
}

TEST (FxBase, IndexesOutsideTheParametersReadZeroAndAreNotWritten)
{
    std::unique_ptr<FxBase> effects[] { std::make_unique<NoiseGate2>(), std::make_unique<SaltmeranLimiter>() };
    for (auto& fx : effects)
    {
        const int count = fx->getNumParameters();
        ASSERT_GT (count, 0);
        for (int i = 0; i < count; ++i)
            fx->setParameter (i, 0.25f + 0.125f * static_cast<float> (i));

        // The probes -1, the count itself, one past it and 1 << 30 test both ends of the range;
        // checking the in-range values afterwards shows that no stray write landed inside the
        // array.
        for (int index : { -1, count, count + 1, 1 << 30 })
        {
            fx->setParameter (index, 9.0f);
            EXPECT_EQ (fx->getParameter (index), 0.0f) << fx->getName() << " " << index;
        }
        for (int i = 0; i < count; ++i)
        {
            // The values 0.25, 0.375, 0.5 and so on are exact in float, which makes exact equality
            // a fair test.
            EXPECT_EQ (fx->getParameter (i), 0.25f + 0.125f * static_cast<float> (i)) << fx->getName() << " " << i;
            EXPECT_EQ (fx->getParameters()[i].load(), fx->getParameter (i));
        }
    }
}

TEST (FxBase, OwnerWritesReachTheParameterArray)
{
    NoiseGate2 gate;
    gate.params[2] = 0.5f;
    EXPECT_EQ (gate.getParameter (2), 0.5f);
    for (int i : { 0, 1, 3 })
        EXPECT_EQ (gate.getParameter (i), 0.0f);
}
} // namespace
