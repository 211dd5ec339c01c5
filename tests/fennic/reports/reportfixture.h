#pragma once
// The cost-report fixture (reportfixture.sql beside this file) in a fresh suite database that
// is the program's connection, with the clock held at the fixture's "today".

#include "fennic/frame/basdatabase.h"
#include "platform/ado/ado.h"
#include "platform/vb/datetime.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QDate>
#include <QVariantList>
#include <gtest/gtest.h>

#include <memory>

namespace reportfixture {

// The day the fixture calls today; it holds rows on the day after.
inline QDate today() {
    return QDate(2004, 7, 20);
}

// Runs reportfixture.sql on the database.
void load(const testsupport::TestDatabase& db);

// Rows of a statement as text: a header line of the column names, then one line per row,
// values joined by " | " (NULL for an empty value), the rows sorted.
QString rowsText(const QString& sql, const QVariantList& values);
// One value as rowsText writes it.
QString valueText(const QVariant& value);

class ReportDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The rows the test runs on: the report fixture's, unless the test brings its own.
    virtual void loadRows() { load(db); }
    QString scalar(const QString& sql) const { return db.scalar(sql); }

    testsupport::TestDatabase db;
    ado::ConnectionPtr connection;
    std::unique_ptr<vb::HeldClock> clock;
};

} // namespace reportfixture
