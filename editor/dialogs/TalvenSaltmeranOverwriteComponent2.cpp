/*
 * After a confirmed write, also hides the enclosing file dialog; failures leave it open.
 */
#include "editor/dialogs/TalvenSaltmeranOverwriteComponent2.h"

#include "editor/dialogs/TalvenFileBrowser.h"

void TalvenSaltmeranOverwriteComponent2::okClicked()
{
    if (! confirm())
        return;
    if (auto* dialog = dynamic_cast<TalvenFileBrowser*> (getParentComponent()))
        dialog->hide();
}
