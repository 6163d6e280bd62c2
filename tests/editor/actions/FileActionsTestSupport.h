#pragma once

// The editor's file actions with a real processor and the real menus and dialogs, made
// as the editor makes them, over a temporary Documents folder
// ("<temporary>/Talven/Presets/HollowmereSaltmeran" is the presets folder). Menu picks
// reach the actions through the menus' listener calls, as in the editor; programs the
// actions would start are recorded instead.

#include "editor/actions/EditorFileActions.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/menus/MenuPaths.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include "editor/dialogs/DialogTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <vector>

namespace ActionsTest
{
using DialogTest::deliverMessages;

struct Launch
{
    juce::String program;
    juce::StringArray arguments;
};

// What the editor's alert shows; empty when it is hidden.
struct AlertShown
{
    juce::String message;
    int icon = 0;
    int buttons = 0;
    bool modal = false;
};

inline juce::File writeWav (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    const auto bytes = wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500, 0 }));
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

inline juce::File writeText (const juce::File& file, const juce::String& text)
{
    return DialogTest::writeText (file, text);
}

// A file below `base` ending in ".wav" whose full path takes exactly `bytes` bytes of
// UTF-8, made of `letter` (a two-byte letter gives a path of far fewer characters).
inline juce::File fileWithPathBytes (const juce::File& base, int bytes, juce::juce_wchar letter)
{
    const auto letterText = juce::String::charToString (letter);
    const int letterBytes = static_cast<int> (letterText.getNumBytesAsUTF8());
    const int rest = bytes - static_cast<int> (base.getFullPathName().getNumBytesAsUTF8())
                     - 1 /* "/" */ - 1 /* "/" */ - 4 /* ".wav" */;
    const int folderLetters = rest / 2 / letterBytes;
    const int nameBytes = rest - folderLetters * letterBytes;
    const auto repeat = [&letterText] (int n) { return juce::String::repeatedString (letterText, n); };
    const auto name = repeat (nameBytes / letterBytes) + juce::String::repeatedString ("x", nameBytes % letterBytes);
    const auto file = base.getChildFile (repeat (folderLetters)).getChildFile (name + ".wav");
    EXPECT_EQ (static_cast<int> (file.getFullPathName().getNumBytesAsUTF8()), bytes);
    return file;
}

class Fixture : public ::testing::Test,
                private juce::Label::Listener
{
public:
    TemporaryFolder documents;
    const juce::File presets = documents.get().getChildFile ("Talven").getChildFile ("Presets").getChildFile ("HollowmereSaltmeran");
    HollowmereSaltmeranAudioProcessor processor;
    DialogTest::Host host;
    TalvenSaltmeranPresetMenu& presetMenu = host.adopt (new TalvenSaltmeranPresetMenu ("presetMenu_"));
    TalvenIrMenu& irMenu = host.adopt (new TalvenIrMenu ("irMenu_"));
    TalvenSaltmeranPresetBrowser& savePresetBrowser = host.adopt (
        new TalvenSaltmeranPresetBrowser ("savePresetBrowser_", presets, "*.tsp", &processor, &presetMenu));
    TalvenSaltmeranOverwriteComponent& overwritePresetComponent = host.adopt (
        new TalvenSaltmeranOverwriteComponent ("overwritePresetComponent_", &processor, &presetMenu));
    TalvenSaltmeranIrBrowser& irBrowser = host.adopt (
        new TalvenSaltmeranIrBrowser ("irBrowser_", documents.get(), "*.wav", &processor, &irMenu));
    TalvenAlertComponent& alert = host.adopt (new TalvenAlertComponent ("alert_"));
    bool skipIrPathUpdate = false;
    EditorFileActions actions { processor,
                                { presetMenu, irMenu, savePresetBrowser, overwritePresetComponent, irBrowser, alert,
                                  skipIrPathUpdate } };
    std::vector<Launch> launches;

    Fixture()
    {
        presets.createDirectory();
        processor.setPresetsFolder (presets);
        presetMenu.setRootFolder (presets.getFullPathName());
        presetMenu.setWildcard ("*.tsp");
        irMenu.setWildcard ("*.wav");
        presetMenu.addListener (this);
        irMenu.addListener (this);
        savePresetBrowser.setBounds (50, 50, 550, 400);
        overwritePresetComponent.setBounds (82, 150, 486, 200);
        irBrowser.setBounds (50, 50, 550, 400);
        alert.setBounds (82, 150, 486, 200);
        for (auto* dialog : { static_cast<TalvenFileBrowser*> (&savePresetBrowser), static_cast<TalvenFileBrowser*> (&irBrowser) })
            dialog->setNestedModal (0);
        for (auto* box : { static_cast<TalvenAlertComponent*> (&overwritePresetComponent), &alert })
            box->setNestedModal (0);
        actions.setDocumentsFolder (documents.get());
        actions.setLauncher ([this] (const juce::String& program, const juce::StringArray& arguments) {
            launches.push_back ({ program, arguments });
            return true;
        });
    }

    ~Fixture() override
    {
        presetMenu.removeListener (this);
        irMenu.removeListener (this);
    }

    //==============================================================================
    // Presets

    // Writes the current channel with "ampGain" at `gain` as a preset file below the
    // presets folder ("/" or "\" between folders); the processor keeps its values.
    juce::File writePreset (const juce::String& relativePath, float gain)
    {
        const auto file = presets.getChildFile (relativePath.replaceCharacter ('\\', '/'));
        file.getParentDirectory().createDirectory();
        const float before = gain_();
        setGain (gain);
        EXPECT_TRUE (processor.savePreset (file));
        setGain (before);
        return file;
    }

    // A preset file with one text of the written document replaced.
    juce::File writeAlteredPreset (const juce::String& relativePath, const juce::String& from, const juce::String& to)
    {
        const auto file = writePreset (relativePath, 0.9f);
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.contains (from));
        file.replaceWithText (text.replace (from, to));
        return file;
    }

    void setGain (float value) { processor.setParameter (ampGain, value); }
    float gain_() { return processor.getParameter (ampGain); }

    // The channel is loaded from `relativePath` and the menu shows it, as after a load.
    void startWith (const juce::String& relativePath)
    {
        EXPECT_TRUE (EditorFileActions::presetWasLoaded (
            processor.loadPresetFile (presets.getChildFile (relativePath.replaceCharacter ('\\', '/')))));
        processor.setPresetPath (relativePath);
        presetMenu.setCurrentFile (relativePath);
        clearFlags();
    }

    // The user picks the file at `full` in the preset or impulse-response menu: the menu
    // scans its folder and reports the choice to its listeners.
    void pick (TalvenOptionMenuTree& menu, const juce::File& full)
    {
        menu.rescan();
        const int id = idOf (menu, full);
        ASSERT_GT (id, 0) << full.getFullPathName();
        menu.handleMenuResult (id);
    }
    void pickPreset (const juce::String& relativePath)
    {
        pick (presetMenu, presets.getChildFile (relativePath.replaceCharacter ('\\', '/')));
    }

    static int idOf (const TalvenOptionMenuTree& menu, const juce::File& file)
    {
        for (int id = 1; id < menu.getEntryCounter(); ++id)
            if (menu.getPath (id - 1) == file.getFullPathName())
                return id;
        return 0;
    }

    //==============================================================================
    // Impulse responses

    // The channel uses `file` and the menu shows it, as after a load.
    void useIr (const juce::File& file)
    {
        processor.setIrPath (file.getFullPathName());
        irMenu.setIrFile (file.getFullPathName());
        clearFlags();
    }

    // The user picks `file` from the impulse-response menu, which lists the folder of
    // the response it shows (the file's own when the response in use is elsewhere).
    void pickIr (const juce::File& file)
    {
        if (irMenu.getRootFolder() != file.getParentDirectory().getFullPathName())
            irMenu.setIrFile (file.getFullPathName());
        pick (irMenu, file);
    }

    //==============================================================================
    // Flags and the alert

    juce::StringArray raisedFlags() const
    {
        juce::StringArray raised;
        const std::pair<const char*, const std::atomic<bool>*> flags[] {
            { "presetJustLoaded", &processor.presetJustLoaded },     { "parametersChanged", &processor.parametersChanged },
            { "channelChanged", &processor.channelChanged },         { "cabinet1Changed", &processor.cabinet1Changed },
            { "cabinet2Changed", &processor.cabinet2Changed },       { "cabinetModeChanged", &processor.cabinetModeChanged },
            { "mic1Changed", &processor.mic1Changed },               { "mic2Changed", &processor.mic2Changed },
            { "irPathChanged", &processor.irPathChanged },
        };
        for (const auto& [name, flag] : flags)
            if (flag->load())
                raised.add (name);
        return raised;
    }

    // Every flag of `expected` is raised; with `only`, no other one.
    void expectRaised (const juce::StringArray& expected, bool only) const
    {
        const auto raised = raisedFlags();
        for (const auto& flag : expected)
            EXPECT_TRUE (raised.contains (flag)) << flag << " not in " << raised.joinIntoString (", ");
        if (only)
        {
            EXPECT_EQ (raised.joinIntoString (", "), expected.joinIntoString (", "));
        }
    }

    void clearFlags()
    {
        for (auto* flag : { &processor.presetJustLoaded, &processor.parametersChanged, &processor.channelChanged,
                            &processor.cabinet1Changed, &processor.cabinet2Changed, &processor.cabinetModeChanged,
                            &processor.mic1Changed, &processor.mic2Changed, &processor.irPathChanged })
            *flag = false;
        skipIrPathUpdate = false;
    }

    // What the alert shows (then closes it, as its OK would).
    AlertShown takeAlert()
    {
        if (! alert.isVisible())
            return {};
        AlertShown shown { alert.getMessage(), alert.iconType, alert.cancelButton->isVisible() ? 2 : 1,
                           alert.isCurrentlyModal (false) };
        alert.hide();
        return shown;
    }

private:
    void labelTextChanged (juce::Label* label) override
    {
        if (label == &presetMenu)
            actions.presetPicked();
        else if (label == &irMenu)
            actions.irPicked();
    }
};
} // namespace ActionsTest
