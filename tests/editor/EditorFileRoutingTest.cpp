// The editor hands its menu picks and file buttons to its file actions: each widget
// reaches the action tabled for it.
#include "editor/EditorTestSupport.h"

#include "editor/actions/EditorFileActions.h"
#include "editor/actions/FileActionsTestSupport.h"
#include "editor/dialogs/TalvenAlertComponent.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/menus/TalvenIrMenu.h"
#include "editor/menus/TalvenSaltmeranPresetMenu.h"

using namespace EditorTest;
using W = EditorWidget;

namespace
{
class EditorFileRouting : public EditorSuite
{
protected:
    // The editor is not opened here; tests first write files or set paths, then call openSettled
    // themselves, so the editor starts from that state.
    EditorFixture<> f;

    void click (W id)
    {
        auto& button = f.get<juce::Button> (id);
        ControlTest::click (button, button.getLocalBounds().getCentre().toFloat());
    }

    juce::File writePreset (const juce::String& name, float gain)
    {
        // Keeps the current gain and restores it after saving, so the processor is left as it was
        // and only loading the file brings the new gain back.
        const float kept = parameter (f.processor, ampGain);
        setParameter (f.processor, ampGain, gain);
        const auto file = f.presets.get().getChildFile (name);
        EXPECT_TRUE (f.processor.savePreset (file));
        setParameter (f.processor, ampGain, kept);
        return file;
    }
};
} // namespace

TEST_F (EditorFileRouting, APresetPickedInTheMenuIsLoaded)
{
    writePreset ("Bright.tsp", 0.8f);
    f.openSettled();
    auto& menu = f.get<TalvenSaltmeranPresetMenu> (W::presetMenu);
    menu.rescan();
    // Result 1 is the first entry of the freshly rescanned menu, where this test's single preset
    // is the only file written.
    menu.handleMenuResult (1);
    EXPECT_EQ (f.processor.getPresetPath(), "Bright.tsp");
    EXPECT_FLOAT_EQ (parameter (f.processor, ampGain), 0.8f);
    EXPECT_TRUE (f.processor.presetJustLoaded.load());
}

TEST_F (EditorFileRouting, ThePresetArrowsStepThroughThePresets)
{
    writePreset ("A.tsp", 0.2f);
    writePreset ("B.tsp", 0.4f);
    f.processor.setPresetPath ("A.tsp");
    f.openSettled();
    click (W::presetIncButton);
    EXPECT_EQ (f.processor.getPresetPath(), "B.tsp");
    EXPECT_FLOAT_EQ (parameter (f.processor, ampGain), 0.4f);
    click (W::presetDecButton);
    EXPECT_EQ (f.processor.getPresetPath(), "A.tsp");
    EXPECT_FLOAT_EQ (parameter (f.processor, ampGain), 0.2f);
}

TEST_F (EditorFileRouting, ImpulseResponseButtonsAndMenuReachTheirActions)
{
    const auto folder = f.presets.get().getChildFile ("responses");
    const auto room = ActionsTest::writeWav (folder.getChildFile ("Room.wav"));
    ActionsTest::writeText (folder.getChildFile ("Notes.wav"), "not a wav");
    f.processor.setIrPath (room.getFullPathName());
    f.openSettled();
    auto& menu = f.get<TalvenIrMenu> (W::irMenu);
    ASSERT_EQ (menu.getText(), "Room");

    // A pick of the file that is no WAV file is refused in the alert.
    menu.rescan();
    // Menu ids start at 1 while display names are indexed from 0, hence id - 1.
    for (int id = 1; id < menu.getEntryCounter(); ++id)
        if (menu.getDisplayName (id - 1) == "Notes")
            menu.handleMenuResult (id);
    EXPECT_TRUE (f.editor->alert().isVisible());
    EXPECT_EQ (f.editor->alert().getMessage(), EditorFileActions::irUnrecognisedMessage);
    f.editor->alert().hide();
    // After the refusal the processor still holds the first file.
    EXPECT_EQ (f.processor.getIrPath(), room.getFullPathName());

    // Stepping lands on the other file, which is refused too.
    click (W::irIncButton);
    EXPECT_TRUE (f.editor->alert().isVisible());
    f.editor->alert().hide();

    click (W::irUnloadButton);
    EXPECT_TRUE (f.processor.getIrPath().isEmpty());
    EXPECT_EQ (menu.getText(), "(Load Impulse Response...)");
    // Unloading also raises this flag on the editor.
    EXPECT_TRUE (f.editor->skipIrPathUpdate);

    click (W::irLoadButton);
    EXPECT_TRUE (f.editor->irBrowser().isVisible());
    f.editor->irBrowser().hide();
}

// (The file button itself opens a real pop-up window, which these headless tests do
// not open.)
TEST_F (EditorFileRouting, FileMenuChoicesAreRun)
{
    f.openSettled();
    // The menu's result is handed to the handler directly, since the real pop-up is never shown.
    f.editor->handleFileMenuResult (EditorFileActions::savePresetAsItem, f.processor);
    EXPECT_TRUE (f.editor->savePresetBrowser().isVisible());
    f.editor->savePresetBrowser().hide();

    const auto missing = f.presets.get().getChildFile ("not yet");
    // Points the processor at a folder that does not exist yet, so the directory can only come
    // from createPresetFolder.
    f.processor.setPresetsFolder (missing);
    f.editor->createPresetFolder();
    EXPECT_TRUE (missing.isDirectory());

    f.editor->showIrBrowser();
    EXPECT_TRUE (f.editor->irBrowser().isVisible());
    f.editor->irBrowser().hide();
}
