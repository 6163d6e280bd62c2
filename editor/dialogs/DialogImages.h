#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures of the file dialogs, the alert and the new-folder box. Every call
// decodes a fresh image from the built-in pictures, so a caller may change its copy.

// A button face: 108 x 60, the released look (frame 0) above the pressed look (frame 1).
// 3 CANCEL, 5 SAVE, 6 LOAD, 8 NEW FOLDER; any other index OK.
juce::Image getDialogButtonImage (int index);

// A 50 x 50 alert icon: 4 the failure face; any other type the warning triangle.
juce::Image getAlertIconImage (int type);

// A file dialog's title: 1 SAVE AS, 2 LOAD; any other index a null image.
juce::Image getDialogTitleImage (int index);

// The file dialogs' 640 x 480 background.
juce::Image getDialogBackgroundImage();

// The 486 x 200 background of the alert and the new-folder box.
juce::Image getAlertBackgroundImage();
