// The editor's own overwrite question ("Save Preset" of the file menu): it writes the
// file it was given only inside the presets folder and reports a failed write.
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"

#include "editor/dialogs/PresetSaving.h"

#include "editor/dialogs/PresetDialogTestSupport.h"

using namespace DialogTest;

namespace
{
// Each test gets a fresh PresetDialog environment plus a standalone overwrite question owned by
// its host, so the question is tested apart from the save dialog that normally raises it.
struct OverwriteFixture : ::testing::Test, PresetDialog
{
    // The host adopts the question, so this reference stays valid for the whole test.
    TalvenSaltmeranOverwriteComponent& question = host.adopt (
        new TalvenSaltmeranOverwriteComponent ("overwritePresetComponent_", &processor, &menu));

    OverwriteFixture()
    {
        dialog.hide(); // the editor's question is used without the dialog
        // This standalone question is set to level 0, while the browser tests expect the dialog's
        // own question at level 1.
        question.setNestedModal (0);
        question.setBounds (82, 150, 486, 200);
    }

    // Mirrors how the question is raised: filePath gets the file to write, but the message is
    // built from the processor's current stored path, not from filePath.
    void ask (const juce::String& filePath)
    {
        question.filePath = filePath;
        question.setMessage (TalvenSaltmeranOverwriteComponent::questionFor (processor.getPresetPath()));
        question.show (2, 1);
    }
};
} // namespace

TEST_F (OverwriteFixture, StartsAsAnEmptyHiddenQuestion)
{
    EXPECT_EQ (question.getMessage(), "");
    EXPECT_EQ (question.filePath, "");
    EXPECT_FALSE (question.isVisible());
    // questionFor puts the stored path in quotes after a blank line, so "Clean\Crunch.tsp" ends
    // the message as \n\n"Clean\Crunch.tsp".
    EXPECT_EQ (TalvenSaltmeranOverwriteComponent::questionFor ("Clean\\Crunch.tsp"),
               "Are you sure you want to overwrite this preset?\n\n\"Clean\\Crunch.tsp\"");
}

TEST_F (OverwriteFixture, OkWritesTheFileAndStoresItsPath)
{
    const auto file = savedPreset ("Clean/Crunch.tsp");
    const auto before = file.loadFileAsString();
    turnAKnob (0.9f);
    ask (file.getFullPathName());
    EXPECT_TRUE (isFrontModal (question));

    question.okClicked();
    EXPECT_NE (file.loadFileAsString(), before);
    // The file was saved as "Clean/Crunch.tsp", but the stored path is relative to the presets
    // folder and uses "\" between folders.
    EXPECT_EQ (processor.getPresetPath(), "Clean\\Crunch.tsp");
    EXPECT_EQ (menu.getCurrentFile(), "Clean\\Crunch.tsp");
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (isModal (question));
}

TEST_F (OverwriteFixture, CancelWritesNothing)
{
    const auto file = savedPreset ("Crunch.tsp");
    const auto before = file.loadFileAsString();
    turnAKnob (0.9f);
    ask (file.getFullPathName());
    question.cancelClicked();
    // Cancel keeps the file's contents and the stored path exactly as they were before the knob
    // turned.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (processor.getPresetPath(), pathBefore);
    EXPECT_FALSE (question.isVisible());
}

// Paths outside the presets folder, or not absolute here, are never written: the box
// reports the failure (OK only, failure face) and its OK then just closes it.
TEST_F (OverwriteFixture, PathsOutsideThePresetsFolderAreReportedNotWritten)
{
    // This sibling folder's name starts with the presets folder's name but lies outside it, so its
    // file must still read "old" at the end.
    const auto beside = writeText (presets.getSiblingFile ("HollowmereSaltmeran_Old").getChildFile ("X.tsp"), "old");
    // The cases are a prefix-named sibling folder, a sibling file, the presets folder itself, a
    // Windows-style absolute path, a bare relative name and an empty path.
    const juce::String paths[] {
        beside.getFullPathName(),
        presets.getSiblingFile ("Outside.tsp").getFullPathName(),
        presets.getFullPathName(),
        "C:\\Users\\me\\Documents\\Talven\\Presets\\HollowmereSaltmeran\\X.tsp",
        "X.tsp",
        "",
    };
    for (const auto& path : paths)
    {
        ask (path);
        // The first OK turns the question into the failure report in place, without writing.
        question.okClicked();
        EXPECT_TRUE (question.isVisible()) << path;
        EXPECT_EQ (question.getMessage(), PresetSaving::saveFailedMessage) << path;
        EXPECT_EQ (question.iconType, TalvenAlertComponent::failureIcon) << path;
        EXPECT_FALSE (question.cancelButton->isVisible()) << path;
        EXPECT_EQ (processor.getPresetPath(), pathBefore) << path;

        // The second OK only closes the report and ends its modal state.
        question.okClicked();
        EXPECT_FALSE (question.isVisible()) << path;
        EXPECT_FALSE (isModal (question)) << path;
    }
    EXPECT_EQ (beside.loadFileAsString(), "old");
    // Only the file beside the folder exists, so no case created a preset.
    EXPECT_EQ (presetFileCount(), 1); // only the file beside, untouched
}

// After a failure report, asking again must bring back the warning icon and the Cancel button, so
// the failure face does not persist.
TEST_F (OverwriteFixture, AskedAgainAfterAFailureItIsAQuestionAgain)
{
    ask ("X.tsp");
    question.okClicked();
    question.okClicked();

    const auto file = savedPreset ("Crunch.tsp");
    ask (file.getFullPathName());
    EXPECT_EQ (question.iconType, TalvenAlertComponent::warningIcon);
    EXPECT_TRUE (question.cancelButton->isVisible());
    question.okClicked();
    EXPECT_EQ (processor.getPresetPath(), "Crunch.tsp");
    EXPECT_FALSE (question.isVisible());
}
