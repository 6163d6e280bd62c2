// The plug-in's entry points. The framework's VST 2.4 wrapper makes the effect; its own
// entry points are renamed where the wrapper is compiled (see CMakeLists.txt), and ours
// hand its effect to the host behind the switching guard.
#include "plugin/EffectSwitchGuard.h"

extern "C"
{
// The framework's entry point, renamed.
AEffect* hollowmereFrameworkVSTPluginMain (audioMasterCallback host);

__attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host);
__attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host)
{
    return hollowmere::guardEffectSwitching (hollowmereFrameworkVSTPluginMain (host));
}

// The name older hosts look for.
__attribute__ ((visibility ("default"))) AEffect* hollowmereLegacyMain (audioMasterCallback host) __asm__ ("main");
__attribute__ ((visibility ("default"))) AEffect* hollowmereLegacyMain (audioMasterCallback host)
{
    return VSTPluginMain (host);
}
}
