#include "fennic/frame/commondialog.h"

#include "fennic/frame/clstruegrid.h"
#include "platform/forms/dialogs.h"

#include <QFileInfo>
#include <QPrinter>

#include <cmath>

namespace fennic {

void clsCommonDialog::start(qint16 action) {
    Action = action;
    APIReturn = 0;
    ExtendedError = 0;
}

void clsCommonDialog::cancelled() {
    if (CancelError) throw DialogCancelled();
}

void clsCommonDialog::fileDialog(bool save) {
    start(save ? 2 : 1);
    const int n = MaxFileSize > 0 ? MaxFileSize : 255;
    forms::FileDialogOptions o;
    o.title = DialogTitle;
    o.filter = Filter;
    o.filterIndex = FilterIndex > 0 ? FilterIndex : 1;
    o.initDir = InitDir;
    o.fileName = FileName.left(n - 1);
    const QString chosen = save ? forms::saveFileDialog(o) : forms::openFileDialog(o);
    if (chosen.isEmpty()) {
        FileName.clear();
        FileTitle.clear();
        cancelled();
        return;
    }
    APIReturn = 1;
    FileName = chosen;
    FileTitle = QFileInfo(chosen).fileName();
}

void clsCommonDialog::ShowOpen() {
    fileDialog(false);
}

void clsCommonDialog::ShowSave() {
    fileDialog(true);
}

void clsCommonDialog::ShowColor() {
    start(3);
    const auto c = forms::colourDialog(colorFromNumber(Color));
    if (!c) return cancelled();
    APIReturn = 1;
    Color = numberFromColor(*c);
}

void clsCommonDialog::ShowFont() {
    start(4);
    QFont initial;
    initial.setBold(FontBold);
    initial.setItalic(FontItalic);
    initial.setUnderline(FontUnderLine);
    initial.setStrikeOut(FontStrikethru);
    if (FontSize > 0) initial.setPointSize(FontSize);
    const auto f = forms::fontDialog(initial);
    if (!f) return cancelled();
    APIReturn = 1;
    FontBold = f->weight() >= QFont::Bold;
    FontItalic = f->italic();
    FontUnderLine = f->underline();
    FontStrikethru = f->strikeOut();
    FontName = f->family();
    FontSize = static_cast<qint32>(std::nearbyint(f->pointSizeF()));
}

void clsCommonDialog::ShowPrinter() {
    start(5);
    QPrinter printer;
    if (Copies > 0) printer.setCopyCount(Copies);
    if (FromPage > 0 || ToPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(FromPage, ToPage);
    }
    if (!forms::printDialog(printer)) return cancelled();
    APIReturn = 1;
    Copies = printer.copyCount();
    FromPage = printer.fromPage();
    ToPage = printer.toPage();
}

void clsCommonDialog::ShowHelp() {
    start(6);
}

} // namespace fennic
