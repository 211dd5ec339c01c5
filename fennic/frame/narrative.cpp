#include "fennic/frame/narrative.h"

#include "corvane/supportbox.h"
#include "fennic/frame/about.h"
#include "fennic/frame/bascommon.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/commondialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/entryvalues.h"
#include "platform/forms/mdi.h"
#include "platform/forms/printers.h"
#include "platform/forms/richtext.h"
#include "platform/forms/twips.h"
#include "platform/vb/codepage.h"

#include <QCloseEvent>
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

QStringList wrapped(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            out << line;
            continue;
        }
        // At the last blank that fits, so that no word is cut in two; a word longer than the
        // line is cut where the line ends.
        QString rest = line;
        while (rest.size() > kLineWidth) {
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), kLineWidth);
            if (blank > 0) {
                out << rest.left(blank);
                rest = rest.mid(blank + 1);
            } else {
                out << rest.left(kLineWidth);
                rest = rest.mid(kLineWidth);
            }
        }
        out << rest;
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
    static const QByteArray bom("\xEF\xBB\xBF");
    t.bom = bytes.startsWith(bom);
    const QByteArray body = t.bom ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        t.utf8 = false;
        t.bom = false;
        text = vb::fromWindows1252(bytes);
    }
    // Each break as the file has it, so that a file mixing both is written back as it was.
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), at + 1))
        t.breaks.push_back(at > 0 && text[at - 1] == QLatin1Char('\r'));
    t.crlf = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.text = text;
    *out = t;
    return true;
}

bool WriteNarrative(const QString& path, const NarrativeText& t, QString* error) {
    QString text;
    text.reserve(t.text.size() + t.text.size() / 16);
    size_t line = 0;
    for (QChar c : t.text) {
        if (c == QLatin1Char('\n') && (line < t.breaks.size() ? t.breaks[line] : t.crlf))
            text += QLatin1Char('\r');
        if (c == QLatin1Char('\n')) ++line;
        text += c;
    }
    QByteArray bytes = t.utf8 ? text.toUtf8() : vb::toWindows1252(text, vb::Unassigned::Keep);
    if (t.utf8 && t.bom) bytes.prepend("\xEF\xBB\xBF");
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
    forms::setCloseQuestion(this, [this] { return QueryUnload(); });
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
    txtNarrative->document()->setModified(false);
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
    txtNarrative->document()->setModified(false);
    return true;
}

bool frmNarrative::QueryUnload() {
    // The editor's typing is in no file until saved; the help modes hold none.
    const auto unsaved = [this] {
        return !txtNarrative->isReadOnly() && txtNarrative->document()->isModified();
    };
    return forms::mayCloseWithTyping(
        {}, unsaved, [this] { Save(); }, this);
}

void frmNarrative::closeEvent(QCloseEvent* event) {
    if (!forms::mayClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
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
    if (printer && !forms::askPdfFile(*printer, windowTitle())) return;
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
