#pragma once
// A question whose buttons offer no "never mind" (Yes and No before a close): Escape and the
// box's own close answer None instead of No. A DialogScript presses Escape on any message box
// with answer(Answer::None).

#include "platform/forms/dialogs.h"

namespace forms {

Answer msgBoxOrDismiss(const QString& text, Buttons buttons, Icon icon = Icon::None,
                       const QString& title = {}, int defaultButton = 0);

} // namespace forms
