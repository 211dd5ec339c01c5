#pragma once
// The forms kit: the desktop forms run time the programs are written against, on Qt Widgets.
//
// - dialogs.h    message, input and confirm boxes and the common dialogs, scriptable by tests
// - twips.h      the one conversion from twips to pixels
// - screen.h     windows kept on the screen
// - textfit.h    the kit's font; captions cut off by their controls
// - controls.h   control names (arrays are "name(index)", e.g. "mskPost(2)") and tags
// - keys.h       platform key codes, key preview of a form, sending Tab
// - dump.h       the diagnostic dump of a form
// - mdi.h        multi-document main windows, verbs by name, hourglass, pending events
// - rowsource.h  rows behind grids and lists; the unbound array (XArray)
// - grid.h       the data grid and its column drop-downs
// - flexgrid.h   the flex grid of text rows with a heading row
// - lists.h      data list, data combo, sorted combo box
// - maskededit.h the masked edit box
// - dragdrop.h   dragging a control and dropping it on another
// - widgets.h    index tabs, keyed toolbar, status bar panels, keyed tree, date picker, validate
// - format.h     display formats of values
//
// List views, progress bars, timers and the clipboard are Qt's own classes.

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dragdrop.h"
#include "platform/forms/dump.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/format.h"
#include "platform/forms/grid.h"
#include "platform/forms/keys.h"
#include "platform/forms/lists.h"
#include "platform/forms/maskededit.h"
#include "platform/forms/mdi.h"
#include "platform/forms/printers.h"
#include "platform/forms/rowsource.h"
#include "platform/forms/screen.h"
#include "platform/forms/textfit.h"
#include "platform/forms/twips.h"
#include "platform/forms/widgets.h"
