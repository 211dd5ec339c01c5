#include "fennic/graphs/graphoptions.h"

#include "fennic/frame/bascommon.h"
#include "fennic/graphs/basgraph.h"
#include "fennic/graphs/graph.h"
#include "platform/forms/controls.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace fennic {

frmGraphOptions::frmGraphOptions(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmGraphOptions"));
    setWindowTitle(QStringLiteral("Graph Options"));
    setModal(true);

    auto* fonts = forms::named(new QGroupBox(QStringLiteral("Font Size (Range 50 to 500)"), this),
                               QStringLiteral("fraFont"));
    auto* fontGrid = new QGridLayout(fonts);
    auto sizeBox = [&](const QString& name, const QString& caption, int row) {
        auto* box = forms::named(new QLineEdit(fonts), name);
        forms::limitTyping(box, 3);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(60);
        fontGrid->addWidget(new QLabel(caption, fonts), row, 0);
        fontGrid->addWidget(box, row, 1);
        SetNumericOnly(box);
        box->installEventFilter(this);
        return box;
    };
    txtLabelFontSize = sizeBox(QStringLiteral("txtLabelFontSize"), QStringLiteral("Label"), 0);
    txtLegendSize = sizeBox(QStringLiteral("txtLegendSize"), QStringLiteral("Legend"), 1);
    txtTitleSize = sizeBox(QStringLiteral("txtTitleSize"), QStringLiteral("Title"), 2);

    auto* titles =
        forms::named(new QGroupBox(QStringLiteral("Graph Titles"), this), QStringLiteral("fraTitles"));
    auto* titleGrid = new QGridLayout(titles);
    // Two lines high: the top title carries the incident's name and the graph's name.
    txtTitleTop = forms::named(new QPlainTextEdit(titles), QStringLiteral("txtTitleTop"));
    txtTitleTop->setTabChangesFocus(true);
    txtTitleTop->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTitleTop->setFixedHeight(txtTitleTop->fontMetrics().lineSpacing() * 2 + 14);
    txtTitleTop->setMinimumWidth(320);
    connect(txtTitleTop, &QPlainTextEdit::textChanged, this, &frmGraphOptions::limitTop);
    txtTitleBottom = forms::named(new QLineEdit(titles), QStringLiteral("txtTitleBottom"));
    forms::limitTyping(txtTitleBottom, kTitleLength);
    titleGrid->addWidget(new QLabel(QStringLiteral("Top"), titles), 0, 0);
    titleGrid->addWidget(txtTitleTop, 0, 1);
    titleGrid->addWidget(new QLabel(QStringLiteral("Bottom"), titles), 1, 0);
    titleGrid->addWidget(txtTitleBottom, 1, 1);

    cmdOk = forms::named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"));
    cmdCancel = forms::named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmGraphOptions::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fonts, 0, 0);
    grid->addWidget(titles, 0, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 1, 0);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    if (CurrentGraph) {
        const GraphModel& m = CurrentGraph->model();
        txtTitleSize->setText(QString::number(m.FSize(0)));
        txtLabelFontSize->setText(QString::number(m.FSize(2)));
        txtLegendSize->setText(QString::number(m.FSize(3)));
        txtTitleBottom->setText(m.BottomTitle);
        txtTitleTop->setPlainText(m.GraphTitle);
    }
    adjustSize();
    CenterForm(this);
}

int frmGraphOptions::slotOf(const QObject* box) const {
    if (box == txtTitleSize) return 0;
    if (box == txtLabelFontSize) return 2;
    if (box == txtLegendSize) return 3;
    return -1;
}

bool frmGraphOptions::eventFilter(QObject* watched, QEvent* event) {
    const int slot = slotOf(watched);
    if (slot >= 0) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            forms::SelectAllText(box);
        } else if (event->type() == QEvent::FocusOut && CurrentGraph && ValidFontSize(box->text()) == 0) {
            box->setText(QString::number(CurrentGraph->model().FSize(slot)));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGraphOptions::limitTop() {
    const QString text = txtTitleTop->toPlainText();
    int typed = 0;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')) continue;
        if (++typed > kTitleLength) {
            cut = i;
            break;
        }
    }
    if (cut < 0) return;
    QSignalBlocker block(txtTitleTop);
    txtTitleTop->setPlainText(text.left(cut));
    txtTitleTop->moveCursor(QTextCursor::End);
}

void frmGraphOptions::ok() {
    if (CurrentGraph) {
        GraphModel& m = CurrentGraph->model();
        const std::pair<QLineEdit*, int> boxes[] = {
            {txtTitleSize, 0}, {txtLabelFontSize, 2}, {txtLegendSize, 3}};
        for (const auto& [box, slot] : boxes)
            if (const int size = ValidFontSize(box->text())) m.SetFSize(slot, size);
        m.BottomTitle = txtTitleBottom->text();
        m.GraphTitle = txtTitleTop->toPlainText();
    }
    accept();
}

} // namespace fennic
