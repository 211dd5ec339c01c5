// Printing through the system's print service: a private print scheduler with
// one queue that hands each job on unchanged to a file, so the test reads back
// what the default printer received.

#include "reporttest.h"

#include "platform/report/wrapper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace reporttest;

namespace {

const char* kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CORVANE.PPD"
*Manufacturer: "Corvane"
*Product: "(Corvane Test)"
*ModelName: "Corvane Test Printer"
*ShortNickName: "Corvane Test"
*NickName: "Corvane Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 passthrough"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// A print scheduler of our own on a local socket, with the queue "corvanetest"
// as the default printer; it lives as long as the object.
class PrintQueue {
public:
    PrintQueue()
        : m_dir(QStringLiteral("/tmp/cvq-XXXXXX")) {
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(
            QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (m_cupsd.isEmpty() || lpadmin.isEmpty() ||
            !QFileInfo::exists(QStringLiteral("/usr/lib/cups/daemon/cups-exec"))) {
            m_why = QStringLiteral(
                "the print service (cups-daemon, cups-client) is not installed; run scripts/setup");
            return;
        }
        const QString d = m_dir.path();
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char* sub : {"bin/filter", "bin/backend", "state", "cache", "spool", "tmp", "log", "out"})
            QDir(d).mkpath(QLatin1String(sub));
        // Filters run as another user: the output and temporary folders are open to it.
        for (const char* sub : {"out", "tmp"})
            ::chmod(QFile::encodeName(d + QLatin1Char('/') + QLatin1String(sub)).constData(), 01777);
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        write(QStringLiteral("bin/filter/passthrough"),
              "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
        QFile::setPermissions(d + QStringLiteral("/bin/filter/passthrough"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        write(QStringLiteral("corvane.ppd"), kPpd);
        m_socket = d + QStringLiteral("/cups.sock");
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(m_socket)
                  .toUtf8());
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nServerBin %1/bin\nStateDir %1/state\nCacheDir "
                             "%1/cache\nRequestRoot %1/spool\n"
                             "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nFileDevice Yes\n")
                  .arg(d)
                  .toUtf8());
        m_daemon.start(m_cupsd,
                       {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                        QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!m_daemon.waitForStarted(10000)) {
            m_why = QStringLiteral("the print scheduler did not start");
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(m_socket) && t.elapsed() < 20000)
            QThread::msleep(50);
        qputenv("CUPS_SERVER", m_socket.toUtf8());
        m_output = d + QStringLiteral("/out/printed.pdf");
        if (!run(lpadmin, {QStringLiteral("-p"), QStringLiteral("corvanetest"), QStringLiteral("-E"),
                           QStringLiteral("-v"), QStringLiteral("file://") + m_output, QStringLiteral("-P"),
                           d + QStringLiteral("/corvane.ppd")}) ||
            !run(lpadmin, {QStringLiteral("-d"), QStringLiteral("corvanetest")}))
            return;
        m_ready = true;
    }

    ~PrintQueue() {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(10000)) m_daemon.kill();
        }
        qunsetenv("CUPS_SERVER");
    }

    bool ready() const { return m_ready; }
    const QString& why() const { return m_why; }

    // What the queue wrote, once the scheduler reports every job of the queue done: none
    // left to do and at least one among the finished ones. Empty when that does not come.
    QByteArray printed() {
        const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
        const auto jobs = [&](const char* which) {
            QProcess p;
            p.start(lpstat, {QStringLiteral("-W"), QLatin1String(which), QStringLiteral("-o"),
                             QStringLiteral("corvanetest")});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        QDeadlineTimer deadline(60000);
        while (!(jobs("not-completed").isEmpty() && !jobs("completed").isEmpty())) {
            if (deadline.hasExpired()) return {};
            QThread::msleep(50); // between two questions to the scheduler
        }
        QFile f(m_output);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    void clear() { QFile::remove(m_output); }
    QString log() const {
        QFile f(m_dir.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    void write(const QString& name, const QByteArray& text) {
        QFile f(m_dir.path() + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
    bool run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            m_why = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QString m_cupsd, m_socket, m_output, m_why;
    QProcess m_daemon;
    bool m_ready = false;
};

} // namespace

TEST(PrintQueue, TheDefaultPrinterReceivesTheReportAsThePreviewShowsIt) {
    PrintQueue queue;
    // Printing is part of what the writer must do: no print service is a failure, not a skip.
    ASSERT_TRUE(queue.ready()) << queue.why().toStdString();
    ASSERT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), "corvanetest");

    std::vector<report::Error> errors;
    report::ReportWrapper w(report::ReportWrapper::Hooks{[&](const report::Error& e) { errors.push_back(e); },
                                                         nullptr, nullptr, QStringLiteral("Viewer")});
    ASSERT_TRUE(w.openReport(templatePath(QStringLiteral("costsummary.rpt")), costRows()));
    w.currentReport().openSubreport(QStringLiteral("notes")).setDataSource(noteRows());
    w.currentReport().setPrintTime(QDateTime(QDate(2004, 8, 2), QTime(14, 5, 0)));
    ASSERT_TRUE(w.setFormula(QStringLiteral("Title"), QStringLiteral("'Weekly Agency Cost Summary'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("SubTitle"), QStringLiteral("'With Agency Assignments'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("Code"), QStringLiteral("'Agency'")));
    ASSERT_TRUE(
        w.setFormula(QStringLiteral("DateRange"), QStringLiteral("'Date Range: 07/12/2004 To 07/25/2004'")));
    ASSERT_TRUE(w.setFormula(QStringLiteral("GroupByDate"),
                             QStringLiteral("truncate(({qryWeeklySummary.ResDate} - Date(2004,07,12))/7)")));
    ASSERT_TRUE(w.sectionSuppress(QStringLiteral("ReportFooterSection2"), true));
    ASSERT_TRUE(w.printReport()) << (errors.empty() ? "" : errors.back().description().toStdString());

    const QByteArray job = queue.printed();
    ASSERT_TRUE(job.startsWith("%PDF")) << queue.log().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
    f.close();
    // The same texts on the same lines as the PDF export of the same report; the
    // printer's resolution may move a column by a character in the text layout.
    const auto words = [](const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            l = l.simplified();
        lines.removeAll(QString());
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    QFile golden(goldenPath(QStringLiteral("costsummary.txt")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(words(pdfText(path)), words(QString::fromUtf8(golden.readAll())));
}
