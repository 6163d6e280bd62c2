#pragma once

#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenFileBrowser.h"
#include "effects/convolution/WavFileReader.h"
#include "processor/ImpulseResponseFile.h"

class HollowmereSaltmeranAudioProcessor;
class TalvenIrMenu;

// The dialog in which the user picks a WAV file as the current channel's impulse
// response. It opens in the folder of the response in use, accepts only an existing file
// whose name ends in "wav" (any letter case) and is usable (PresetPaths::isUsableName,
// as in the menu) with a path the loader can hold and a header the WAV reader accepts,
// and hands the path to the processor and the menu.
// Refusals are shown in its own alert, pushed above the still-modal dialog.
class TalvenSaltmeranIrBrowser : public TalvenFileBrowser
{
public:
    static constexpr const char* pathTooLongMessage = "The Impulse Response file path is too long, it won't be loaded.";
    static constexpr const char* unrecognisedMessage = "Unrecognised *.wav format. Please use another file.";

    // Open-file mode, title LOAD, OK face LOAD. The processor and the menu are not owned.
    TalvenSaltmeranIrBrowser (const juce::String& componentName,
                              const juce::File& initialFileOrDirectory,
                              const juce::String& wildcard,
                              HollowmereSaltmeranAudioProcessor* processor,
                              TalvenIrMenu* irMenu);
    ~TalvenSaltmeranIrBrowser() override;

    // Opens in the folder of the current impulse response, or in the Documents folder
    // when there is none; nothing at all without processor and menu.
    void show() override;
    void okClicked() override;
    void cancelClicked() override;
    void layoutComponents() override;

    // OK's work: checks the chosen file and hands it over.
    void loadIrFromBrowser();

    // What stands in the way of taking `path` (ImpulseResponseFile::check with this
    // dialog's WAV reader): the processor's loader must be able to open it (absolute
    // path it can hold, a regular file of acceptable size) and the reader accept its
    // header.
    ImpulseResponseFile::Problem checkResponse (const juce::String& path);
    bool isValidWavFile (const juce::String& path) { return checkResponse (path) == ImpulseResponseFile::Problem::none; }

    HollowmereSaltmeranAudioProcessor* processor = nullptr;
    TalvenIrMenu* irMenu = nullptr;
    // The editor's "skip the next impulse-response path update" flag, handed over before
    // each showing; set through this address by a successful OK, which then forgets it.
    bool* skipFlag = nullptr;
    std::unique_ptr<WavFileReader> wavReader;
    std::unique_ptr<TalvenAlertComponent> alert; // "alert_"

private:
    void refuse (const juce::String& message);
};
