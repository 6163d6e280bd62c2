// The editor's preset actions: a preset picked in the menu or stepped to, what becomes
// the channel's preset path, the flags raised for the refresh and what the user is told.
#include "editor/actions/FileActionsTestSupport.h"

using namespace ActionsTest;

namespace
{
const juce::StringArray allPresetFlags { "presetJustLoaded", "parametersChanged", "cabinet1Changed", "cabinet2Changed",
                                         "cabinetModeChanged", "mic1Changed", "mic2Changed" };
const juce::StringArray stepFlags { "presetJustLoaded", "parametersChanged" };

struct PresetActions : Fixture
{
    PresetActions()
    {
        writePreset ("Before.tsp", 0.25f);
        startWith ("Before.tsp");
    }
};

// Every kind of preset file, picked in the menu. Only presets that were applied become
// the channel's preset path; the others leave the sound, the path and (once the menu's
// own choice handling is over) the menu as they were, and say why.
struct PickCase
{
    const char* name;
    const char* file;
    std::function<void (Fixture&, const juce::String&)> write;
    bool loads;
    float gainAfter;
    juce::String message; // empty: no alert
};

const std::vector<PickCase> pickCases {
    { "preset", "Crunch.tsp", [] (Fixture& f, const juce::String& p) { f.writePreset (p, 0.75f); }, true, 0.75f, {} },
    { "preset in a sub-folder", "Clean\\Glass.tsp", [] (Fixture& f, const juce::String& p) { f.writePreset (p, 0.5f); },
      true, 0.5f, {} },
    { "preset made by a newer version", "Future.tsp",
      [] (Fixture& f, const juce::String& p) { f.writeAlteredPreset (p, "presetVersion=\"2.0\"", "presetVersion=\"3.0\""); },
      true, 0.9f,
      "\"Future.tsp\"\nwas made using a newer version of Hollowmere Saltmeran.\n"
      "To use this preset correctly, please install the newest version from: https://talven.example/downloads" },
    { "older binary preset", "Old.tsp",
      [] (Fixture& f, const juce::String& p) { EXPECT_TRUE (LegacyRecordBytes().writeTo (f.presets.getChildFile (p))); },
      true, -1.0f, {} },
    { "not a preset", "Broken.tsp", [] (Fixture& f, const juce::String& p) { writeText (f.presets.getChildFile (p), "<a"); },
      false, 0.25f, "\"Broken.tsp\"\ncould not be loaded: the file cannot be read or is not a preset." },
    { "another product's preset", "Foreign.tsp",
      [] (Fixture& f, const juce::String& p) { f.writeAlteredPreset (p, "deviceProductID=\"", "deviceProductID=\"x"); },
      false, 0.25f, "\"Foreign.tsp\"\nis a preset of another product, it was not loaded." },
};
} // namespace

TEST_F (PresetActions, PickedPresetBecomesThePresetPathOnlyWhenItLoaded)
{
    for (const auto& c : pickCases)
    {
        SCOPED_TRACE (c.name);
        c.write (*this, c.file);
        pickPreset (c.file);

        const juce::String expectedPath = c.loads ? c.file : "Before.tsp";
        EXPECT_EQ (processor.getPresetPath(), expectedPath);
        EXPECT_EQ (presetMenu.getCurrentFile(), expectedPath);
        if (c.gainAfter >= 0.0f)
        {
            EXPECT_FLOAT_EQ (gain_(), c.gainAfter);
        }
        // The refresh shows whatever the processor now holds, loaded or not (a load
        // raises flags of its own too).
        expectRaised (allPresetFlags, ! c.loads);

        const auto shown = takeAlert();
        EXPECT_EQ (shown.message, c.message);
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (shown.buttons, 1);
            EXPECT_EQ (shown.icon, TalvenAlertComponent::warningIcon);
            EXPECT_TRUE (shown.modal);
        }

        deliverMessages();
        EXPECT_EQ (presetMenu.getText(), MenuPaths::nameWithoutExtension (expectedPath));
        EXPECT_FALSE (presetMenu.isModified());

        startWith ("Before.tsp");
    }
}

TEST_F (PresetActions, RefusedPresetLeavesTheModifiedMarkOfThePresetInUse)
{
    presetMenu.markModified();
    writeText (presets.getChildFile ("Broken.tsp"), "not a preset");
    pickPreset ("Broken.tsp");
    deliverMessages();

    EXPECT_EQ (presetMenu.getText(), "Before*");
    EXPECT_TRUE (presetMenu.isModified());
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
}

TEST_F (PresetActions, RefusedPresetPickedAgainIsTriedAgain)
{
    writeText (presets.getChildFile ("Broken.tsp"), "not a preset");
    pickPreset ("Broken.tsp");
    deliverMessages();
    EXPECT_TRUE (takeAlert().message.contains ("Broken.tsp"));

    // The menu shows "Before" again, so the same choice changes its text and is reported.
    pickPreset ("Broken.tsp");
    EXPECT_TRUE (takeAlert().message.contains ("Broken.tsp"));
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
}

TEST_F (PresetActions, SamePresetPickedAgainLoadsOnlyAfterItWasMarkedModified)
{
    writePreset ("Crunch.tsp", 0.75f);
    pickPreset ("Crunch.tsp");
    EXPECT_FLOAT_EQ (gain_(), 0.75f);

    setGain (0.5f);
    pickPreset ("Crunch.tsp"); // the menu already shows it: nothing is loaded
    EXPECT_FLOAT_EQ (gain_(), 0.5f);

    presetMenu.markModified(); // "Crunch*": choosing it changes the text back
    pickPreset ("Crunch.tsp");
    EXPECT_FLOAT_EQ (gain_(), 0.75f);
    EXPECT_EQ (presetMenu.getText(), "Crunch");
}

TEST_F (PresetActions, SavePresetAfterARefusedPresetWritesThePresetInUse)
{
    // Before the mend the refused file became the preset path, and "Save Preset" offered
    // to overwrite it with this product's settings.
    const auto foreign = writeAlteredPreset ("Foreign.tsp", "deviceProductID=\"", "deviceProductID=\"x");
    const auto foreignText = foreign.loadFileAsString();
    pickPreset ("Foreign.tsp");
    takeAlert();

    actions.handleFileMenuResult (EditorFileActions::savePresetItem);
    EXPECT_TRUE (overwritePresetComponent.isVisible());
    EXPECT_EQ (overwritePresetComponent.filePath, presets.getChildFile ("Before.tsp").getFullPathName());
    overwritePresetComponent.okClicked();
    EXPECT_EQ (foreign.loadFileAsString(), foreignText);
}

TEST_F (PresetActions, PreviousAndNextStepThroughTheFolderWithWrapAround)
{
    writePreset ("A.tsp", 0.1f);
    writePreset ("C.tsp", 0.3f);
    presetMenu.setCurrentFile ("Before.tsp"); // rescans: A, Before, C

    struct Step
    {
        bool next;
        const char* file;
        float gain;
    };
    for (const auto& step : { Step { true, "C.tsp", 0.3f }, Step { true, "A.tsp", 0.1f }, Step { false, "C.tsp", 0.3f },
                              Step { false, "Before.tsp", 0.25f }, Step { false, "A.tsp", 0.1f } })
    {
        SCOPED_TRACE (juce::String (step.next ? "next to " : "previous to ") + step.file);
        clearFlags();
        actions.stepPreset (step.next);
        EXPECT_EQ (processor.getPresetPath(), step.file);
        EXPECT_EQ (presetMenu.getText(), MenuPaths::nameWithoutExtension (step.file));
        EXPECT_FLOAT_EQ (gain_(), step.gain);
        expectRaised (stepFlags, false);
        EXPECT_FALSE (alert.isVisible());
    }
}

TEST_F (PresetActions, SteppingAlwaysLoadsEvenTheSameFile)
{
    // Only one preset: next comes back to it and loads it again.
    setGain (0.6f);
    actions.stepPreset (true);
    EXPECT_FLOAT_EQ (gain_(), 0.25f);
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
}

TEST_F (PresetActions, SteppingPassesARefusedFileOnTheNextStep)
{
    writeText (presets.getChildFile ("C Broken.tsp"), "not a preset");
    writePreset ("D.tsp", 0.4f);
    presetMenu.setCurrentFile ("Before.tsp"); // Before, C Broken, D

    clearFlags();
    actions.stepPreset (true);
    EXPECT_EQ (takeAlert().message, "\"C Broken.tsp\"\ncould not be loaded: the file cannot be read or is not a preset.");
    expectRaised (stepFlags, true);
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
    EXPECT_EQ (presetMenu.getText(), "Before");
    EXPECT_FLOAT_EQ (gain_(), 0.25f);

    // The next step goes on from the refused file instead of offering it again.
    actions.stepPreset (true);
    EXPECT_FALSE (alert.isVisible());
    EXPECT_EQ (processor.getPresetPath(), "D.tsp");

    // Back again: the refused file, then past it.
    actions.stepPreset (false);
    EXPECT_TRUE (takeAlert().message.contains ("C Broken.tsp"));
    EXPECT_EQ (presetMenu.getText(), "D");
    actions.stepPreset (false);
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
}

TEST_F (PresetActions, SteppingWithoutPresetFilesDoesNothing)
{
    presets.getChildFile ("Before.tsp").deleteFile();
    presetMenu.setCurrentFile ("Before.tsp"); // scans an empty folder
    actions.stepPreset (true);
    actions.stepPreset (false);
    EXPECT_TRUE (raisedFlags().isEmpty());
    EXPECT_FALSE (alert.isVisible());
    EXPECT_EQ (processor.getPresetPath(), "Before.tsp");
}

TEST_F (PresetActions, AProcessorKeepsItsPresetsBelowTheDocuments)
{
    const HollowmereSaltmeranAudioProcessor fresh;
    EXPECT_EQ (fresh.getPresetsFolder(),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Talven/Presets/HollowmereSaltmeran"));
}

TEST_F (PresetActions, LoadResultsThatApplyAPreset)
{
    for (int result = -1; result <= 8; ++result)
        EXPECT_EQ (EditorFileActions::presetWasLoaded (result), result == 1 || result == 4 || result == 6) << result;
}
