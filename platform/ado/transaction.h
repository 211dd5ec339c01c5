#pragma once
// Writes that belong together: begun on construction, rolled back when the
// guard goes unless commit() succeeded first.

#include "platform/ado/connection.h"

namespace ado {

class Transaction {
public:
    explicit Transaction(ConnectionPtr connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not be begun (the connection's Errors say why).
    bool ok() const { return m_active; }
    // False when the commit failed; the changes are then rolled back.
    bool commit();
    bool rollback();

private:
    ConnectionPtr m_connection;
    bool m_active = false;
};

} // namespace ado
