#pragma once
// A second viewer on the test database: its own connection and transaction, held open while the
// library's connection works.

#include "tests/support/secondconnection.h"

namespace scrivotest {

using OtherViewer = testsupport::SecondConnection;

// The library connection's backend, for commitWhenWaiting.
int LibraryBackendPid();

// Records the prepared ORIGINAL (its two confirmations accepted, the box that follows answered)
// while the other viewer commits once the library waits for it; the text of the last box shown.
QString RecordWhileOtherCommits(OtherViewer& other);

} // namespace scrivotest
