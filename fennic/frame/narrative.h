#pragma once
// The narrative window: a plain-text editor for narrative files (open, save, save as, print),
// also a read-only viewer for a help text, and the accrual extract's own help.

#include "fennic/frame/bascommon.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace forms {
class RichTextBox;
}

namespace fennic {

// How a narrative file was written, so that a save keeps it.
struct NarrativeText {
    QString text;             // line breaks as "\n"
    bool utf8 = true;         // else Windows-1252
    bool crlf = true;         // else LF, for breaks the file did not have
    bool bom = false;         // a UTF-8 file that began with a byte-order mark
    std::vector<bool> breaks; // the file's line breaks in order, true for CR LF
};
// False for a file holding NUL bytes (no text file) or one that cannot be read.
bool ReadNarrative(const QString& path, NarrativeText* out, QString* error);
bool WriteNarrative(const QString& path, const NarrativeText& text, QString* error);
// The printed pages: a heading, the lines wrapped at 80 characters, 65 lines a page (64 on the
// first), each page ending in an empty line and "Page p of N".
std::vector<QStringList> NarrativePages(const QString& caption, const QString& text);
// The accrual extract's help, RTF.
QString ObligationHelpRtf();

class frmNarrative : public QWidget {
    Q_OBJECT
public:
    explicit frmNarrative(QWidget* parent = nullptr);
    bool QueryUnload();

    QPlainTextEdit* txtNarrative = nullptr;
    forms::RichTextBox* rtfObligHelp = nullptr;
    QWidget* pic1 = nullptr;
    QPushButton *cmdExit = nullptr, *cmdOpen = nullptr, *cmdSave = nullptr, *cmdSaveAs = nullptr,
                *cmdPrint = nullptr;
    QString NarrativeFile;

    bool Open_File();
    bool Save_File();
    void Open();
    void Save();
    void SaveAs();
    void PrintNarrative();
    void ShowHelp(const QString& caption, const QString& text);
    void ShowObligationHelp();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    NarrativeText m_file;
};

} // namespace fennic
