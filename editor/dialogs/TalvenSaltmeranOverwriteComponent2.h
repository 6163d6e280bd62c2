#pragma once

#include "editor/dialogs/TalvenSaltmeranOverwriteComponent.h"

// The overwrite question inside the save-preset dialog: after a confirmed write it also
// closes the dialog. A failed write leaves the dialog open beneath the failure report.
class TalvenSaltmeranOverwriteComponent2 : public TalvenSaltmeranOverwriteComponent
{
public:
    using TalvenSaltmeranOverwriteComponent::TalvenSaltmeranOverwriteComponent;

    void okClicked() override;
};
