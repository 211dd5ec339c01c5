#include "fennic/frame/narrative.h"

#include "corvane/supportbox.h"
#include "fennic/frame/about.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/commondialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>

namespace fennic {

namespace {

constexpr int kLineWidth = 80;
constexpr int kLinesPerPage = 65;

const char16_t kWin1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0};

QString decode1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes the code page leaves unassigned are kept as the control characters they are.
        out += b >= 0x80 && b < 0xA0 && kWin1252[b - 0x80] ? QChar(kWin1252[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray encode1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += static_cast<char>(u);
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (kWin1252[i] == u || (kWin1252[i] == 0 && u == 0x80 + i)) byte = static_cast<char>(0x80 + i);
        out += byte;
    }
    return out;
}

QStringList wrapped(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            out << line;
            continue;
        }
        for (qsizetype at = 0; at < line.size(); at += kLineWidth)
            out << line.mid(at, kLineWidth);
    }
    return out;
}

} // namespace

bool ReadNarrative(const QString& path, NarrativeText* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.contains('\0')) {
        if (error) *error = QStringLiteral("not a text file");
        return false;
    }
    NarrativeText t;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        t.utf8 = false;
        text = decode1252(bytes);
    }
    t.crlf = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n'));
    if (t.crlf) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.text = text;
    *out = t;
    return true;
}

bool WriteNarrative(const QString& path, const NarrativeText& t, QString* error) {
    QString text = t.text;
    if (t.crlf) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = t.utf8 ? text.toUtf8() : encode1252(text);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

std::vector<QStringList> NarrativePages(const QString& caption, const QString& text) {
    const QStringList lines = wrapped(text);
    const int L = static_cast<int>(lines.size());
    const int N = L / kLinesPerPage + 1;
    std::vector<QStringList> pages;
    QStringList page{QString(), caption, QString(), QString()};
    int p = 1;
    for (int i = 1; i <= L; ++i) {
        if (i % kLinesPerPage == 0) {
            page << QString() << QStringLiteral("Page %1 of %2").arg(p).arg(N);
            pages.push_back(page);
            page.clear();
            ++p;
        }
        page << lines[i - 1];
    }
    page << QString() << QStringLiteral("Page %1 of %2").arg(p).arg(N);
    pages.push_back(page);
    return pages;
}

frmNarrative::frmNarrative(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmNarrative"));
    forms::setTag(this, QStringLiteral("Narrative"));
    setWindowTitle(QStringLiteral("Narrative"));
    resize(640, 480);
    txtNarrative = forms::named(new QPlainTextEdit(this), QStringLiteral("txtNarrative"));
    txtNarrative->setLineWrapMode(QPlainTextEdit::NoWrap);
    rtfObligHelp = forms::named(new forms::RichTextBox(this), QStringLiteral("rtfObligHelp"));
    rtfObligHelp->hide();
    pic1 = forms::named(new QWidget(this), QStringLiteral("pic1"));
    auto* buttons = new QHBoxLayout(pic1);
    cmdOpen = forms::named(new QPushButton(QStringLiteral("&Open File..."), pic1), QStringLiteral("cmdOpen"));
    cmdSave = forms::named(new QPushButton(QStringLiteral("&Save File"), pic1), QStringLiteral("cmdSave"));
    cmdSaveAs =
        forms::named(new QPushButton(QStringLiteral("Save &As..."), pic1), QStringLiteral("cmdSaveAs"));
    cmdPrint = forms::named(new QPushButton(QStringLiteral("&Print"), pic1), QStringLiteral("cmdPrint"));
    cmdExit = forms::named(new QPushButton(QStringLiteral("E&xit"), pic1), QStringLiteral("cmdExit"));
    for (QPushButton* b : {cmdOpen, cmdSave, cmdSaveAs, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    connect(cmdOpen, &QPushButton::clicked, this, &frmNarrative::Open);
    connect(cmdSave, &QPushButton::clicked, this, &frmNarrative::Save);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmNarrative::SaveAs);
    connect(cmdPrint, &QPushButton::clicked, this, &frmNarrative::PrintNarrative);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
}

bool frmNarrative::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetStatus(windowTitle());
    return QWidget::event(event);
}

void frmNarrative::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = pic1->sizeHint().height();
    pic1->setGeometry(0, height() - bar, width(), bar);
    txtNarrative->setGeometry(0, 0, width(), height() - bar);
    rtfObligHelp->setGeometry(0, 0, width(), height() - bar);
}

bool frmNarrative::Open_File() {
    NarrativeText t;
    if (!ReadNarrative(NarrativeFile, &t, nullptr)) {
        forms::msgBox(QStringLiteral("Unable To Open File: ") + NarrativeFile, forms::Buttons::OK);
        return false;
    }
    m_file = t;
    txtNarrative->setPlainText(t.text);
    return true;
}

bool frmNarrative::Save_File() {
    NarrativeText t = m_file;
    t.text = txtNarrative->toPlainText();
    QString error;
    if (!WriteNarrative(NarrativeFile, t, &error)) {
        forms::msgBox(QStringLiteral("Unable To Save File As: ") + NarrativeFile + QLatin1Char(' ') + error,
                      forms::Buttons::OK);
        return false;
    }
    return true;
}

void frmNarrative::Open() {
    clsCommonDialog dialog;
    dialog.Filter = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt");
    dialog.FilterIndex = 2;
    dialog.ShowOpen();
    NarrativeFile = dialog.FileName;
    setWindowTitle(Open_File() ? QStringLiteral("Narrative: ") + NarrativeFile
                               : QStringLiteral("New Narrative"));
}

void frmNarrative::Save() {
    if (NarrativeFile.trimmed().isEmpty()) {
        SaveAs();
        return;
    }
    if (Save_File())
        forms::msgBox(QStringLiteral("File: ") + NarrativeFile + QStringLiteral(" has been saved"),
                      forms::Buttons::OK, forms::Icon::None, QStringLiteral("File Saved"));
}

void frmNarrative::SaveAs() {
    clsCommonDialog dialog;
    dialog.Filter = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat");
    dialog.FilterIndex = 2;
    dialog.ShowSave();
    if (dialog.FileName.isEmpty()) return; // cancelled: the current file stays
    NarrativeFile = dialog.FileName;
    if (Save_File()) {
        setWindowTitle(QStringLiteral("Narrative: ") + NarrativeFile);
        forms::msgBox(QStringLiteral("File: ") + NarrativeFile + QStringLiteral(" has been saved"),
                      forms::Buttons::OK, forms::Icon::None, QStringLiteral("File Saved"));
    } else {
        setWindowTitle(QStringLiteral("New Narrative"));
    }
}

void frmNarrative::PrintNarrative() {
    forms::Hourglass wait;
    std::unique_ptr<QPrinter> printer = OpenCurrentPrinter();
    QPainter painter;
    if (!printer || !painter.begin(printer.get())) {
        forms::setHourglass(false);
        forms::msgBox(QStringLiteral("Error Occured Printing Narrative"), forms::Buttons::OK);
        return;
    }
    const std::vector<QStringList> pages = NarrativePages(windowTitle(), txtNarrative->toPlainText());
    QFont font(QStringLiteral("DejaVu Sans Mono"), 9);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) printer->newPage();
        int y = lineHeight;
        for (const QString& line : pages[p]) {
            painter.drawText(0, y, line);
            y += lineHeight;
        }
    }
    painter.end();
}

void frmNarrative::ShowHelp(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    cmdOpen->hide();
    cmdSave->hide();
    txtNarrative->setPlainText(text);
    txtNarrative->setReadOnly(true);
}

void frmNarrative::ShowObligationHelp() {
    setWindowTitle(QStringLiteral("Incident Obligation (Accruals) Help"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOpen, cmdSave, cmdSaveAs, cmdPrint, txtNarrative})
        w->hide();
    rtfObligHelp->setTextRTF(ObligationHelpRtf());
    rtfObligHelp->setLocked(true);
    rtfObligHelp->show();
}

} // namespace fennic
