// The report viewer's command line and the password handed over apart from it.

#include "corvane/viewerlaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace corvane;

TEST(ViewerLaunch, NineFieldsWithoutThePassword) {
    struct Case {
        ViewerRequest request;
        const char* expected;
    };
    ViewerRequest a;
    a.incidentID = 12;
    a.reportNumber = 6;
    a.selection = " P1000 ";
    a.server = "FIRECAMP\\CORVANE";
    a.database = "Bear2024";
    a.userID = "QDALVAPP";
    a.password = "pa,ss";
    a.manageAll = true;
    ViewerRequest b;
    b.reportNumber = 15;
    b.selection = "";
    b.msde = false;
    b.timing = true;
    const Case cases[] = {
        {a, "12,6,P1000,FIRECAMP\\CORVANE/Bear2024,QDALVAPP,,True,True,False"},
        {b, "-1,15,0,/,,,False,False,True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewerArgument(c.request), QString(c.expected));
}

TEST(ViewerLaunch, PasswordArrivesOnStandardInput) {
    QTemporaryDir dir;
    const QString program = dir.filePath("viewer");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QString("#!/bin/sh\ncat > '%1/input'; printf '%s|%s' \"$1\" \"$CORVANE_PASSWORD_ON_INPUT\" > "
                "'%1/args.tmp'; mv '%1/args.tmp' '%1/args'\n")
            .arg(dir.path())
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ViewerRequest request;
    request.incidentID = 3;
    request.reportNumber = 1;
    request.password = "s3cret, with comma";
    QString error;
    ASSERT_TRUE(startViewer(program, request, &error)) << error.toStdString();
    for (int i = 0; i < 250 && !QFile::exists(dir.filePath("args")); ++i)
        QThread::msleep(20);
    QFile args(dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), QString("3,1,0,/,,,True,False,False|1"));
    QFile input(dir.filePath("input"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_EQ(input.readAll(), QByteArray("s3cret, with comma\n"));
    // A program that is not there is reported.
    EXPECT_FALSE(startViewer(dir.filePath("missing"), request, &error));
    EXPECT_FALSE(error.isEmpty());
}
