#pragma once
// A second viewer on the test database: its own connection and transaction, held open while the
// library's connection works. Its commit waits on a thread until the library's backend is
// blocked on a lock this connection holds, so a test sees the library wait and then go on.

#include "tests/support/testsupport.h"

#include <QString>

#include <atomic>
#include <thread>

struct pg_conn;

namespace scrivotest {

class OtherViewer {
public:
    explicit OtherViewer(const testsupport::TestDatabase& db);
    ~OtherViewer();
    OtherViewer(const OtherViewer&) = delete;
    OtherViewer& operator=(const OtherViewer&) = delete;

    // Runs SQL on this connection; fails the test when it fails.
    void exec(const QString& sql);
    // Commits on a thread once backend pid waits for a lock; done() then joins it. A
    // library that never waited sees the commit only at done().
    void commitWhenWaiting(int pid);
    void done();
    // Whether the library's backend was seen waiting before the commit.
    bool sawWait() const { return m_sawWait; }

private:
    pg_conn* m_conn = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sawWait{false};
};

// The library connection's backend, for commitWhenWaiting.
int LibraryBackendPid();

// Records the prepared ORIGINAL (its two confirmations accepted, the box that follows answered)
// while the other viewer commits once the library waits for it; the text of the last box shown.
QString RecordWhileOtherCommits(OtherViewer& other);

} // namespace scrivotest
