// The program's entry: the framework's main loop around the application object.
#include "standalone/HollowmereSaltmeranApplication.h"

START_JUCE_APPLICATION (HollowmereSaltmeranApplication)
