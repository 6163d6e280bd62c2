// Writes a picture of the editor as it opens on the default program, after its first
// refreshes, to the PNG file named on the command line. The presets are looked for in
// an empty temporary folder, so the picture does not depend on the user's files.
#include "editor/HollowmereSaltmeranAudioProcessorEditor.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: editor_screenshot_tool OUTPUT.png\n";
        return 2;
    }
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile presets;
    presets.getFile().createDirectory();

    bool written = false;
    {
        HollowmereSaltmeranAudioProcessor processor;
        processor.setPresetsFolder (presets.getFile());
        HollowmereSaltmeranAudioProcessorEditor editor (processor);
        editor.stopTimer();
        for (int tick = 0; tick <= HollowmereSaltmeranAudioProcessorEditor::presetNameRefreshTicks; ++tick)
            editor.timerCallback();

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        output.deleteFile();
        juce::FileOutputStream stream (output);
        written = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }
    presets.getFile().deleteRecursively();

    if (! written)
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
