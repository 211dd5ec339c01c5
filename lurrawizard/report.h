#pragma once
// The problem report of a merge check: a rich-text file laid out as pages of a fixed
// depth, each with the same header and a numbered footer ending in a form feed.

#include <QDate>
#include <QFile>
#include <QString>

namespace lurra {

class ProblemReport {
public:
    struct Heading {
        QString sourcePath, destinationPath, targetPath, mergeVersion;
        QDate date = QDate::currentDate();
    };
    // Starts a new report file, replacing an older one. False with the reason when the file
    // cannot be written: a check must not show an older check's report.
    bool open(const QString& path, int fontSize, const Heading& heading, QString* error);
    // One line; the text is rich text already (see bold()), values escaped by the caller.
    bool writeLine(const QString& text, bool small = false);
    // Fills and closes the last page, writes the closing line and closes the file.
    bool close(QString* error);
    bool isOpen() const { return m_file.isOpen(); }
    // Why a write failed, naming the file and the way on.
    QString failureText() const;

    static QString bold(const QString& text) {
        return QStringLiteral("\\b ") + text + QStringLiteral(" \\b0 ");
    }
    // A value from a database, escaped and bold.
    static QString boldValue(const QString& value);

    const QString& prologue() const { return m_prologue; }
    const QString& fontCode() const { return m_fontCode; }
    const QString& smallFontCode() const { return m_smallFontCode; }
    double depth() const { return m_depth; }
    int pageNumber() const { return m_page; }

    static const QString kTitle;

private:
    bool put(const QByteArray& bytes);
    bool writeHeader(bool firstPage);
    bool writePageBreak();
    QFile m_file;
    Heading m_heading;
    QString m_prologue, m_fontCode, m_smallFontCode;
    int m_page = 0;
    double m_depth = 0;
    bool m_failed = false;
};

// The report's pages as printing sees them: each page's text up to its form feed, closed
// with "\par }"; pages after the first begin with the prologue. Text after the last form
// feed is no page.
QStringList reportPages(const QByteArray& report, const QString& prologue);

} // namespace lurra
