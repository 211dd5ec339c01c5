#pragma once
// The forms kit: the desktop forms run time the programs are written against, on Qt Widgets.
//
// - dialogs.h  message, input and confirm boxes and the common dialogs, scriptable by tests
// - twips.h    the one conversion from twips to pixels
// - controls.h control names (arrays are "name(index)", e.g. "mskPost(2)") and tags
// - dump.h     the diagnostic dump of a form
// - mdi.h      multi-document main windows, verbs by name, hourglass, pending events

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/dump.h"
#include "platform/forms/mdi.h"
#include "platform/forms/twips.h"
