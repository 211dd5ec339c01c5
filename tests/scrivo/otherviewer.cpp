/*
 * Makes the library's connection run into the other viewer's open transaction: the backend pid
 * tells that viewer whose wait to look for, and the last box's text goes back to the test.
 */
#include "tests/scrivo/otherviewer.h"

#include "platform/forms/dialogs.h"
#include "scrivo/invoicesql.h"
#include "scrivo/processinvoice.h"
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

namespace scrivotest {

int LibraryBackendPid() {
    return scrivo::invoicesql::Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

QString RecordWhileOtherCommits(OtherViewer& other) {
    // Must come before the recording, which holds this thread until the other viewer commits.
    other.commitWhenWaiting(LibraryBackendPid());
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK).answer(forms::Answer::Yes).answer(forms::Answer::OK);
    EXPECT_FALSE(scrivo::ProcessInvoicePrint(1, false));
    other.done();
    EXPECT_TRUE(other.sawWait());
    return script.last().text;
}

} // namespace scrivotest
