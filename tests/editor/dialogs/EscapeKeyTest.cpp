// Escape on the dialogs and their boxes, handed to the editor stand-in's window as the
// window system hands a key over: the framework gives it to the focused component (or
// to the modal one when that is blocked) and on up through the parents. Escape closes
// the box in front as its CANCEL does (as OK does where OK is the only button), and
// nothing beneath it; nothing is written.
#include "editor/dialogs/PresetSaving.h"
#include "editor/dialogs/TalvenSaltmeranIrBrowser.h"
#include "editor/dialogs/TalvenSaltmeranPresetBrowser.h"
#include "editor/menus/TalvenIrMenu.h"

#include "editor/dialogs/PresetDialogTestSupport.h"
#include "effects/convolution/WavTestFiles.h"

#include <functional>
#include <memory>
#include <vector>

using namespace DialogTest;

namespace
{
// The one key every case sends; its handling is decided by focus and the modal stack, not by the
// key itself.
const juce::KeyPress escape (juce::KeyPress::escapeKey);

// A small 16-bit WAV that the impulse-response dialog can load; the write is checked so that a
// failed write shows up in the case that uses it.
juce::File writeWav (const juce::File& file)
{
    const auto bytes = wavtest::wavFile ({}, wavtest::int16Samples ({ 1000, -1000, 500, 0 }));
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

// The save dialog, the impulse-response dialog and an alert of the editor in one window;
// all hidden until a case opens one. An existing preset waits to be overwritten, with
// a sound that would change it; a response that OK would load, and one it refuses.
struct EscapeFixture : PresetDialog
{
    // Declared before `irDialog`, which is given a pointer to it; the host adopts both, so its
    // deleteAllChildren destroys them.
    TalvenIrMenu& irMenu = host.adopt (new TalvenIrMenu ("irMenu_"));
    TalvenSaltmeranIrBrowser& irDialog = host.adopt (new TalvenSaltmeranIrBrowser (
        "irBrowser_", documents.get(), "*.wav", &processor, &irMenu));
    TalvenAlertComponent& editorAlert = host.adopt (new TalvenAlertComponent ("alertComponent_"));
    // Written with the sound as it is now; `turnAKnob` in the constructor changes that sound
    // afterwards, so an overwrite would change `existingBefore`.
    const juce::File existing = savedPreset ("Crunch.tsp");
    const juce::String existingBefore = existing.loadFileAsString();
    const juce::File wavFolder = makeFolder (documents.get().getChildFile ("Responses"));
    const juce::File goodWav = writeWav (wavFolder.getChildFile ("Room.wav"));
    // Named like a WAV so the "*.wav" wildcard lists it, but its contents are text, so OK refuses
    // it with a message.
    const juce::File badWav = writeText (wavFolder.getChildFile ("Hall.wav"), "not a WAV file");
    const juce::String irPathBefore = processor.getIrPath();

    EscapeFixture()
    {
        // The base constructor shows the save dialog; hiding it lets every case start with no box
        // open and open only what it needs.
        dialog.hide();
        host.openWindow();
        irMenu.setWildcard ("*.wav");
        irDialog.setNestedModal (0);
        irDialog.setBounds (50, 50, 550, 400);
        editorAlert.setBounds (82, 150, 486, 200);
        turnAKnob (0.9f);
    }

    // Every box there is, to see that only the one in front closes.
    std::vector<juce::Component*> boxes()
    {
        // Nested boxes come from the dialogs' own members; the order must stay the same between
        // calls, since the test pairs each box with its visibility by position.
        return { &dialog, dialog.overwriteComponent.get(), dialog.alert.get(), dialog.newFolderComponent.get(),
                 dialog.newFolderComponent->alert.get(), &irDialog, irDialog.alert.get(), &editorAlert };
    }

    int foldersInPresets() const
    {
        // Searches recursively, so a folder made anywhere below the presets folder, for example by
        // the new-folder box, raises the count.
        return presets.findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no).size();
    }

    void openSaveDialog (const juce::String& name)
    {
        dialog.show();
        choose (name);
    }

    void openNewFolderBox (const juce::String& name)
    {
        // The save dialog opens with an empty name; the box's timer step is then called directly
        // instead of waiting for the timer.
        openSaveDialog ({});
        dialog.newFolderClicked();
        dialog.newFolderComponent->textEditor->setText (name);
        dialog.newFolderComponent->timerCallback();
    }

    void openIrDialog (const juce::File& response)
    {
        irDialog.show();
        irDialog.fileBrowser->setRoot (wavFolder);
        irDialog.fileBrowser->setFileName (response.getFileName());
        // Both responses pass this check: the bad file is refused only when OK is clicked, which
        // is what the message case relies on.
        irDialog.timerCallback();
        EXPECT_TRUE (isAvailable (*irDialog.okButton));
    }
};

// Where the keyboard focus is when Escape comes.
void focusOn (juce::Component& component)
{
    component.grabKeyboardFocus();
    // Passing true also counts focus on a child, so a component whose focus goes to an inner part
    // still passes.
    EXPECT_TRUE (component.hasKeyboardFocus (true)) << component.getName();
}

void focusNowhere()
{
    juce::Component::unfocusAllComponents();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
}

// The box Escape closes, and the one in front after it (none: nothing is modal).
struct Outcome
{
    // A null `front` means that once `closes` has gone, nothing may stay modal.
    juce::Component* closes = nullptr;
    juce::Component* front = nullptr;
};

struct Case
{
    const char* where;
    std::function<Outcome (EscapeFixture&)> open;
};

// Each case opens its boxes on a fresh fixture and names the box Escape should close and the one
// left in front.
const Case cases[] {
    { "save dialog, focus as showing it leaves it",
      [] (EscapeFixture& f) { f.openSaveDialog ("Lead"); return Outcome { &f.dialog }; } },
    { "save dialog, focus in its name box",
      [] (EscapeFixture& f) { f.openSaveDialog ("Lead"); focusOn (*f.dialog.nameBox); return Outcome { &f.dialog }; } },
    { "save dialog, focus in its file list",
      [] (EscapeFixture& f) {
          f.openSaveDialog ("Lead");
          focusOn (*dynamic_cast<juce::Component*> (f.dialog.fileBrowser->getDisplayComponent()));
          return Outcome { &f.dialog };
      } },
    { "save dialog, focus in its folder box",
      [] (EscapeFixture& f) { f.openSaveDialog ("Lead"); focusOn (*f.dialog.folderBox); return Outcome { &f.dialog }; } },
    { "save dialog, focus on its CANCEL button",
      [] (EscapeFixture& f) { f.openSaveDialog ("Lead"); focusOn (*f.dialog.cancelButton); return Outcome { &f.dialog }; } },
    { "save dialog, no focus (the key goes to the modal dialog)",
      [] (EscapeFixture& f) { f.openSaveDialog ("Lead"); focusNowhere(); return Outcome { &f.dialog }; } },
    { "overwrite question in the save dialog, focus as showing it leaves it",
      [] (EscapeFixture& f) {
          f.openSaveDialog ("Crunch");
          // "Crunch" names the preset already saved, so OK asks whether to overwrite it instead of
          // writing.
          f.dialog.okClicked();
          EXPECT_TRUE (f.dialog.overwriteComponent->cancelButton->isVisible());
          return Outcome { f.dialog.overwriteComponent.get(), &f.dialog };
      } },
    { "overwrite question in the save dialog, no focus",
      [] (EscapeFixture& f) {
          f.openSaveDialog ("Crunch");
          f.dialog.okClicked();
          focusNowhere();
          return Outcome { f.dialog.overwriteComponent.get(), &f.dialog };
      } },
    { "save dialog's message about a name it cannot use",
      [] (EscapeFixture& f) {
          // The colon makes a name the dialog cannot use, so OK shows its alert and writes
          // nothing.
          f.openSaveDialog ("Lead:Crunch");
          f.dialog.okClicked();
          EXPECT_EQ (f.dialog.alert->getMessage(), PresetSaving::unusableNameMessage);
          return Outcome { f.dialog.alert.get(), &f.dialog };
      } },
    { "new-folder box, focus in its name field",
      [] (EscapeFixture& f) {
          f.openNewFolderBox ("Never");
          focusOn (*f.dialog.newFolderComponent->textEditor);
          return Outcome { f.dialog.newFolderComponent.get(), &f.dialog };
      } },
    { "new-folder box, focus on its OK button",
      [] (EscapeFixture& f) {
          f.openNewFolderBox ("Never");
          focusOn (*f.dialog.newFolderComponent->okButton);
          return Outcome { f.dialog.newFolderComponent.get(), &f.dialog };
      } },
    { "new-folder box, no focus",
      [] (EscapeFixture& f) {
          f.openNewFolderBox ("Never");
          focusNowhere();
          return Outcome { f.dialog.newFolderComponent.get(), &f.dialog };
      } },
    { "new-folder box's message",
      [] (EscapeFixture& f) {
          // "." cannot become a new folder, so OK on the box shows the box's own alert on top of
          // it.
          f.openNewFolderBox (".");
          auto& box = *f.dialog.newFolderComponent;
          box.buttonClicked (box.okButton.get());
          EXPECT_TRUE (box.alert->isVisible());
          return Outcome { box.alert.get(), &box };
      } },
    { "impulse-response dialog, focus as showing it leaves it",
      [] (EscapeFixture& f) {
          f.openIrDialog (f.goodWav);
          return Outcome { &f.irDialog };
      } },
    { "impulse-response dialog, focus in its name box",
      [] (EscapeFixture& f) {
          f.openIrDialog (f.goodWav);
          focusOn (*f.irDialog.nameBox);
          return Outcome { &f.irDialog };
      } },
    { "impulse-response dialog's message",
      [] (EscapeFixture& f) {
          f.openIrDialog (f.badWav);
          f.irDialog.okClicked();
          EXPECT_EQ (f.irDialog.alert->getMessage(), TalvenSaltmeranIrBrowser::unrecognisedMessage);
          return Outcome { f.irDialog.alert.get(), &f.irDialog };
      } },
    { "editor's message with OK alone",
      [] (EscapeFixture& f) {
          f.editorAlert.setMessage ("Something happened.");
          // With OK the only button, Escape must act as OK and close this alert.
          f.editorAlert.show (TalvenAlertComponent::okOnly, TalvenAlertComponent::warningIcon);
          return Outcome { &f.editorAlert };
      } },
};
} // namespace

TEST (EscapeKey, ClosesTheBoxInFrontAsItsCancelDoesAndNothingElse)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        // A fresh fixture per case, so no modal or focus state carries over; it is destroyed at
        // the end of each pass, and the host deletes every dialog with it.
        auto f = std::make_unique<EscapeFixture>();
        const auto outcome = c.open (*f);
        // Lets pending messages settle before the state is checked, so the key meets the boxes as
        // a user would.
        deliverMessages();
        ASSERT_NE (outcome.closes, nullptr);
        ASSERT_TRUE (outcome.closes->isVisible());
        ASSERT_TRUE (isFrontModal (*outcome.closes));

        // Visibility of every box before the key, to show afterwards that only `closes` changed.
        std::vector<bool> shownBefore;
        for (auto* box : f->boxes())
            shownBefore.push_back (box->isVisible());
        const int filesBefore = f->presetFileCount();
        const int foldersBefore = f->foldersInPresets();

        // True only if some component took the key; an unused Escape fails here even if the boxes
        // were left as they were.
        EXPECT_TRUE (f->host.pressKey (escape));
        deliverMessages(); // Escape in a text box is reported later

        EXPECT_FALSE (outcome.closes->isVisible());
        EXPECT_FALSE (isModal (*outcome.closes));
        if (outcome.front != nullptr)
        {
            EXPECT_TRUE (outcome.front->isVisible());
            EXPECT_TRUE (isFrontModal (*outcome.front));
        }
        else
        {
            EXPECT_EQ (modalCount(), 0);
        }
        const auto boxes = f->boxes();
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ (boxes[i]->isVisible(), shownBefore[i] && boxes[i] != outcome.closes) << boxes[i]->getName();

        // Nothing was written: the saved preset's text, the numbers of preset files and folders,
        // and both processor paths are as before.
        EXPECT_EQ (f->existing.loadFileAsString(), f->existingBefore);
        EXPECT_EQ (f->presetFileCount(), filesBefore);
        EXPECT_EQ (f->foldersInPresets(), foldersBefore);
        EXPECT_EQ (f->processor.getPresetPath(), f->pathBefore);
        EXPECT_EQ (f->processor.getIrPath(), f->irPathBefore);
    }
}

// While the folder box's text is being edited, that edit is the box in front: Escape
// abandons it, and the next Escape cancels the dialog.
TEST (EscapeKey, AnEditOfTheFolderBoxIsAbandonedFirst)
{
    EscapeFixture f;
    f.openSaveDialog ("Lead");
    const auto folderText = f.dialog.folderBox->getText();
    // The folder box's first child is taken to be its label; the assertion stops the test if it is
    // not one.
    auto* label = dynamic_cast<juce::Label*> (f.dialog.folderBox->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // Opening the editor and typing a new path makes this edit the thing in front of the dialog.
    label->showEditor();
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    label->getCurrentTextEditor()->setText ("/elsewhere", false);

    EXPECT_TRUE (f.host.pressKey (escape));
    deliverMessages();
    EXPECT_FALSE (label->isBeingEdited());
    // The abandoned edit must leave the folder box's text as it was before the edit.
    EXPECT_EQ (f.dialog.folderBox->getText(), folderText);
    EXPECT_TRUE (f.dialog.isVisible());
    EXPECT_TRUE (isFrontModal (f.dialog));

    EXPECT_TRUE (f.host.pressKey (escape));
    deliverMessages();
    EXPECT_FALSE (f.dialog.isVisible());
    EXPECT_EQ (modalCount(), 0);
    // Only the preset made by the fixture exists, so neither Escape saved anything.
    EXPECT_EQ (f.presetFileCount(), 1);
}
