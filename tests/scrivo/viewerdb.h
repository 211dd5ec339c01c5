#pragma once
// The viewer's library on a fresh suite database: the run state reset, every part
// registered, the library's connection open on the database, templates read from the
// build's reports folder and every print captured.

#include "scrivo/runstate.h"
#include "tests/platform/report/reporttest.h"
#include "tests/support/testsupport.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace scrivotest {

// The build's reports folder, where the program and its templates live.
QString reportsFolder();

// The viewer started afresh, every part registered, its connection open on a database of a
// server of the test's own, as the time-recording program starts it.
void ConnectViewer(const QString& server, const QString& database);

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL as the administrator.
    void exec(const QString& sql) const { db.exec(sql); }
    QString scalar(const QString& sql) const { return db.scalar(sql); }

    testsupport::TestDatabase db;
    std::unique_ptr<reporttest::PrintToFile> printer;
};

// A PDF's text, as the golden files hold it.
QString printedText(const QString& pdf);
// Compares with tests/scrivo/golden/<file> (CORVANE_UPDATE_GOLDEN=1 writes it); empty when equal.
QString compareGolden(const QString& actual, const QString& file);

} // namespace scrivotest
