#pragma once
// The dialog script tests install: a box it has no answer for, or answers left unused, fail the
// running test rather than end the program. Header-only, so it adds no link dependency.

#include "platform/forms/dialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

class TestDialogScript : public forms::DialogScript {
public:
    TestDialogScript()
        : forms::DialogScript([](const QString& message) { ADD_FAILURE() << message.toStdString(); }) {}
};

} // namespace testsupport
