#pragma once
// A second connection on the test database: its own transaction, held open while the code
// under test works on its own connection. Its commit waits on a thread until the other backend
// is blocked on a lock, so a test sees the code wait and then go on.

#include "tests/support/testsupport.h"

#include <QString>

#include <atomic>
#include <thread>

struct pg_conn;

namespace testsupport {

class SecondConnection {
public:
    explicit SecondConnection(const TestDatabase& db);
    ~SecondConnection();
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    // Runs SQL on this connection; fails the test when it fails.
    void exec(const QString& sql);
    // Commits on a thread once backend pid waits for a lock; done() then joins it. Code that
    // never waited sees the commit only at done().
    void commitWhenWaiting(int pid);
    void done();
    // Whether the other backend was seen waiting before the commit.
    bool sawWait() const { return m_sawWait; }

private:
    pg_conn* m_conn = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sawWait{false};
};

} // namespace testsupport
