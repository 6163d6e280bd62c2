/*
 * Maps a microphone menu number to its model; 1 and any other number give Dynamic 57.
 */
#include "MicrophoneModel.h"

namespace micpads
{
std::unique_ptr<MicrophoneModel> makeMicrophoneModel (int microphone)
{
    switch (microphone)
    {
        case 2: return makeDynamic441();
        case 3: return makeCondenser1();
        case 4: return makeRibbon1();
        case 1:
        default: return makeDynamic57();
    }
}
} // namespace micpads
