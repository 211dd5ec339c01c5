#include "lurrawizard/report.h"

#include "lurrawizard/texts.h"
#include "platform/forms/richtext.h"

#include <QLocale>

namespace lurra {

const QString ProblemReport::kTitle = QStringLiteral("Corvane Merge Problem Report");

namespace {
const QString kSixBlanks = QStringLiteral("      ");
}

QString ProblemReport::boldValue(const QString& value) {
    return bold(forms::rtfEscape(value));
}

bool ProblemReport::put(const QByteArray& bytes) {
    if (m_file.write(bytes) != bytes.size()) m_failed = true;
    return !m_failed;
}

bool ProblemReport::open(const QString& path, int fontSize, const Heading& heading, QString* error) {
    m_depth = 0;
    m_page = 0;
    m_failed = false;
    m_heading = heading;
    if (m_file.isOpen()) m_file.close();
    m_file.setFileName(path);
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error =
                QStringLiteral("The report file %1 cannot be replaced: %2").arg(path, m_file.errorString());
        return false;
    }
    // Unbuffered: a write that fails (a disk full) is seen at the line that met it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error =
                QStringLiteral("The report file %1 cannot be written: %2").arg(path, m_file.errorString());
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_fontCode = QStringLiteral("\\fs") + QString::number(fontSize);
    m_smallFontCode = QStringLiteral("\\fs") + QString::number(fontSize - 2);
    m_prologue = QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab5000{\\fonttbl{\\f0\\fmodern Courier New;}"
                                "{\\f1\\fmodern\\fcharset2 Courier New;}{\\f2\\fswiss System;}}") +
                 QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}") + QStringLiteral("\\f0") + m_fontCode +
                 QStringLiteral("\\margl200\\margr200\\margt200\\margb200\\par ");
    put(m_prologue.toLatin1() + "\r\n");
    if (!writeHeader(true) && error) *error = failureText();
    return !m_failed;
}

bool ProblemReport::writeHeader(bool firstPage) {
    if (firstPage) {
        m_page = 1;
    } else {
        writePageBreak();
        ++m_page;
    }
    m_depth = 0;
    const QString lead = QStringLiteral("\\par ") + m_fontCode + kSixBlanks + m_fontCode + QLatin1Char(' ');
    const QString date = QLocale().toString(m_heading.date, QLocale::ShortFormat);
    const QStringList lines{
        lead + QStringLiteral("\\b ") + kTitle,
        lead + QStringLiteral("\\b0 Source Database: \\b       ") +
            forms::rtfEscape(fileNameOf(m_heading.sourcePath)),
        lead + QStringLiteral("\\b0 Destination Database: \\b       ") +
            forms::rtfEscape(fileNameOf(m_heading.destinationPath)),
        lead + QStringLiteral("\\b0 Target Database: \\b  ") +
            forms::rtfEscape(fileNameOf(m_heading.targetPath)),
        lead + QStringLiteral("\\b0 Merge Version: \\b    ") + forms::rtfEscape(m_heading.mergeVersion),
        lead + QStringLiteral("\\b0 Date: \\b            ") + forms::rtfEscape(date),
        lead + QStringLiteral("\\b0\\ulth ") + QString(88, QLatin1Char('_')) + QStringLiteral("\\ulth0"),
        m_fontCode,
    };
    for (const QString& l : lines)
        put(l.toLatin1() + "\r\n");
    m_depth = 1.25;
    return !m_failed;
}

bool ProblemReport::writeLine(const QString& text, bool small) {
    put((QStringLiteral("\\par ") + m_fontCode + kSixBlanks + (small ? m_smallFontCode : m_fontCode) +
         QLatin1Char(' ') + text)
            .toLatin1());
    m_depth += small ? 1.0 / 16 : 1.0 / 8;
    if (m_depth > 9) writeHeader(false);
    return !m_failed;
}

bool ProblemReport::writePageBreak() {
    while (m_depth <= 8.75) {
        put((QStringLiteral("\\par ") + m_fontCode + kSixBlanks + m_fontCode + QLatin1Char(' ')).toLatin1());
        m_depth += 1.0 / 8;
    }
    m_depth = 0;
    return writeLine(QStringLiteral("Page: ") + QString::number(m_page) +
                         QStringLiteral("  Corvane Merge    ") + m_fontCode + QStringLiteral("\\page ") +
                         QChar(12),
                     true);
}

bool ProblemReport::close(QString* error) {
    if (!m_file.isOpen()) return false;
    writePageBreak();
    writeLine(QStringLiteral("\\par }"));
    m_file.close();
    if (m_failed && error) *error = failureText();
    return !m_failed;
}

QString ProblemReport::failureText() const {
    return QStringLiteral("The report file %1 cannot be written: %2. Free room on its disk, then check the "
                          "databases again.")
        .arg(m_file.fileName(), m_file.errorString());
}

QStringList reportPages(const QByteArray& report, const QString& prologue) {
    QStringList pages;
    QString page;
    for (const char c : report) {
        if (c == '\f') {
            pages << page + QStringLiteral("\\par }");
            page = prologue;
        } else {
            page += QLatin1Char(c);
        }
    }
    return pages;
}

} // namespace lurra
