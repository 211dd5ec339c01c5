#pragma once
// The standard dialogs without a dialog control: set the properties, call one Show..., read the
// results back. Every dialog goes through the forms kit's dialog service.

#include <QString>

#include <stdexcept>

namespace fennic {

// Raised by a cancelled dialog when CancelError is set.
struct DialogCancelled : std::runtime_error {
    DialogCancelled()
        : std::runtime_error("Cancel was selected.") {}
    long number = 2001;
};

class clsCommonDialog {
public:
    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter();
    // Records the call only: there is no help file to show.
    void ShowHelp();

    qint16 Action = 0;
    bool CancelError = false;
    qint32 Color = 0;
    qint32 Copies = 0;
    QString DefaultExt;
    QString DialogTitle;
    QString FileName;
    QString FileTitle;
    QString Filter;
    qint16 FilterIndex = 0;
    qint32 flags = 0; // not used by this platform's dialogs
    bool FontBold = false, FontItalic = false, FontStrikethru = false, FontUnderLine = false;
    QString FontName;
    qint32 FontSize = 0;
    qint32 FromPage = 0, ToPage = 0, Min = 0, Max = 0;
    qint32 hdc = 0;         // not used
    qint32 HelpCommand = 0; // not used
    QString HelpContext, HelpKey, HelpFile;
    QString InitDir;
    qint32 MaxFileSize = 0;
    qint16 PrinterDefault = 0;
    qint32 APIReturn = 0;
    qint32 ExtendedError = 0;

private:
    void start(qint16 action);
    void cancelled();
    void fileDialog(bool save);
};

} // namespace fennic
