#include <gtest/gtest.h>

#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

// The plug-in identity relies on these constants from the host-facing headers.
TEST(Vst2Headers, ProvideThePluginStructuresAndConstants)
{
    EXPECT_EQ(kEffectMagic, CCONST('V', 's', 't', 'P'));
    EXPECT_EQ(CCONST('T', 'l', 'H', 's'), 0x546C4873);
    AEffect effect {};
    effect.numParams = 45;
    effect.numPrograms = 24;
    EXPECT_EQ(effect.numParams, 45);
    EXPECT_NE(effFlagsCanReplacing, 0);
    EXPECT_NE(effFlagsProgramChunks, 0);
}
