#pragma once
// The confirm dialog of the posting rules: four buttons, the answer kept in vYNMS.

#include <QString>

namespace dalvo {

// Button numbers ConfirmBox answers.
enum ConfirmButton {
    cbYes = 0,
    cbYesToAll = 1,
    cbNo = 2,
    cbNoToAll = 3,
    cbPostAnyway = 1,
    cbOverwrite = 2,
    cbCancelPost = 3,
};

// Icons: 1 information, 2 question mark, 3 warning, 4 stop. Buttons read "&Yes", "Yes to &All",
// "&No", "N&o to All"; yes-no only shows buttons 0 and 2; the equipment set hides button 0 and
// reads "Post Anyway", "Overwrite", "Cancel Post". Answers the button pressed, -1 when the
// window was closed without a choice, and keeps the answer in vYNMS.
qint32 ConfirmBox(const QString& caption, const QString& text, const QString& question, int icon,
                  int defaultButton, bool equipmentSet = false, bool yesNoOnly = false);

} // namespace dalvo
