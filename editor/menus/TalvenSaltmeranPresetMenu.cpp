#include "editor/menus/TalvenSaltmeranPresetMenu.h"

#include "editor/menus/MenuPaths.h"
#include "processor/BoundedInput.h"
#include "processor/HollowmereSaltmeranAudioProcessor.h"

#include <sys/stat.h>

namespace
{
const juce::String modifiedMark { "*" };

// The preset file as a document, read with the preset files' size and form limits.
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (BoundedInput::readRegularFile (file, BoundedInput::presetFileLimit, bytes) != BoundedInput::FileStatus::ok)
        return nullptr;
    return BoundedInput::parseXml (bytes.getData(), bytes.getSize(), BoundedInput::presetFileLimit);
}

// A preset the user may not write, or marked read-only for everybody (which binds even
// a user whom permissions do not stop).
bool isReadOnly (const juce::File& file)
{
    struct stat info {};
    const bool noWriteBits = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
                          && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return noWriteBits || ! file.hasWriteAccess();
}
} // namespace

TalvenSaltmeranPresetMenu::TalvenSaltmeranPresetMenu (const juce::String& name)
    : TalvenOptionMenuTree (name)
{
}

void TalvenSaltmeranPresetMenu::setCurrentFile (const juce::String& file)
{
    const bool found = applyCurrentFile (file);
    if (! found)
        setText (getText() + modifiedMark, juce::dontSendNotification);
    modified = ! found;
}

void TalvenSaltmeranPresetMenu::handleMenuResult (int id)
{
    if (! isEntryId (id))
        return;
    juce::Component::SafePointer<TalvenSaltmeranPresetMenu> safeThis (this);
    TalvenOptionMenuTree::handleMenuResult (id);
    if (safeThis != nullptr)
        modified = false;
}

void TalvenSaltmeranPresetMenu::markModified()
{
    if (modified)
        return;
    setText (getText() + modifiedMark, juce::dontSendNotification);
    modified = true;
}

void TalvenSaltmeranPresetMenu::checkModified (HollowmereSaltmeranAudioProcessor* processor)
{
    if (processor == nullptr)
        return;
    const auto file = MenuPaths::fromStoredForm (getRootFile(), currentFile);
    if (! file.existsAsFile())
        return;

    auto presetXml = parsePresetFile (file);
    if (processor->legacyPresetDiffers (file) || processor->presetXmlDiffers (std::move (presetXml)))
        markModified();
}

juce::File TalvenSaltmeranPresetMenu::resolvePresetFile (const juce::String& file) const
{
    const auto root = getRootFile();
    if (! MenuPaths::isAbsolute (file))
        return MenuPaths::fromStoredForm (root, file);

    // A full path counts only inside the root, by path components; its relative part
    // then passes the same rules as a relative argument (usable names only).
    return MenuPaths::fromStoredForm (root, MenuPaths::toStoredForm (root, juce::File (file)));
}

int TalvenSaltmeranPresetMenu::loadPreset (HollowmereSaltmeranAudioProcessor* processor, const juce::String& file)
{
    const auto target = resolvePresetFile (file);
    if (processor == nullptr || ! target.existsAsFile())
        return 0;
    return processor->loadPresetFile (target);
}

bool TalvenSaltmeranPresetMenu::savePreset (HollowmereSaltmeranAudioProcessor* processor, const juce::String& file)
{
    const auto target = resolvePresetFile (file);
    if (processor == nullptr || target == juce::File())
        return false;
    // A read-only preset stays as it is (the write would replace it).
    if (target.existsAsFile() && isReadOnly (target))
        return false;
    if (! processor->savePreset (target))
        return false;
    setCurrentFile (MenuPaths::toStoredForm (getRootFile(), target));
    return true;
}
