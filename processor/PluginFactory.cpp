// The framework's factory convention: every plug-in wrapper creates the processor
// through createPluginFilter, and the caller owns the result.
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Returns a new processor, or null when it cannot be created (memory exhausted while
// allocating or constructing it); no exception leaves the function. The processor's
// construction never looks at the kind of wrapper being created, so a plug-in wrapper
// and the standalone application get the same object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    try
    {
        return new HollowmereSaltmeranAudioProcessor();
    }
    catch (...)
    {
        return nullptr;
    }
}
