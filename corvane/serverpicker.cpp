#include "corvane/serverpicker.h"

#include "platform/forms/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

namespace {

// The database list, which may be read again as the user opens it.
class DatabaseBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> opening;
    void showPopup() override {
        if (opening) opening();
        QComboBox::showPopup();
    }
};

} // namespace

QString ServerPicker::captionFor(const QString& appCode) {
    return appCode.toUpper() + QStringLiteral(" Server and Database Selection");
}

ServerPicker::ServerPicker(const QString& appCode, const QStringList& servers, DatabaseLister lister,
                           QWidget* parent)
    : QDialog(parent)
    , m_lister(std::move(lister)) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(captionFor(appCode));
    setModal(true);

    m_server = new QComboBox(this);
    m_server->setObjectName(QStringLiteral("cboServer"));
    m_server->setEditable(true);
    m_server->setInsertPolicy(QComboBox::NoInsert);
    m_server->addItems(servers);
    m_server->setMinimumWidth(260);

    auto* database = new DatabaseBox(this);
    // Left empty while the server was away, the list is read again when the user opens it.
    database->opening = [this] {
        if (m_database->count() == 0) fillDatabases(true);
    };
    m_database = database;
    m_database->setObjectName(QStringLiteral("cboDatabase"));
    m_database->setEditable(true);
    m_database->setInsertPolicy(QComboBox::NoInsert);

    auto* serverLabel = new QLabel(QStringLiteral("&Server:"), this);
    serverLabel->setBuddy(m_server);
    auto* databaseLabel = new QLabel(QStringLiteral("&Database:"), this);
    databaseLabel->setBuddy(m_database);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);
    m_hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hint->hide();

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(serverLabel, 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(databaseLabel, 1, 0);
    grid->addWidget(m_database, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addWidget(m_hint, 2, 1);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &ServerPicker::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The database list follows the server once a server is chosen or typed in full.
    connect(m_server, &QComboBox::activated, this, [this] { fillDatabases(true); });
    connect(m_server->lineEdit(), &QLineEdit::editingFinished, this, [this] { fillDatabases(); });
    // A name typed over the entry shown is no entry: the arrow keys then choose from the first.
    connect(m_database->lineEdit(), &QLineEdit::textEdited, this,
            [this] { showText(m_database->currentText()); });
    m_server->setCurrentIndex(-1);
}

ServerPicker::~ServerPicker() {
    // Closing takes the focus off a typed server, which would list its databases for a box going.
    m_server->disconnect(this);
    m_server->lineEdit()->disconnect(this);
    static_cast<DatabaseBox*>(m_database)->opening = nullptr;
}

void ServerPicker::preset(const QString& server, const QString& database) {
    // A listed server is that entry: as text only, leaving the box for OK would take it for a pick
    // from the list, and an empty list read again inside the click would take the click.
    const int listed = m_server->findText(server, Qt::MatchFixedString);
    if (listed >= 0 && m_server->itemText(listed) == server)
        m_server->setCurrentIndex(listed);
    else
        m_server->setCurrentText(server);
    m_database->setCurrentText(database);
    fillDatabases();
}

QString ServerPicker::server() const {
    return m_server->currentText().trimmed();
}

QString ServerPicker::database() const {
    return m_database->currentText().trimmed();
}

void ServerPicker::fillDatabases(bool again) {
    const QString s = server();
    const bool sameServer = s.compare(m_listedFor, Qt::CaseInsensitive) == 0 && !m_listedFor.isEmpty();
    if (sameServer && !(again && m_database->count() == 0)) return;
    const bool otherServer = !m_listedFor.isEmpty() && !sameServer;
    m_listedFor = s;
    QString typed = m_database->currentText();
    m_database->clear();
    if (!s.isEmpty() && m_lister) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_database->addItems(m_lister(s));
        QApplication::restoreOverrideCursor();
    }
    // The database of the server left behind is not this one's, unless this one holds it too.
    if (otherServer && m_database->findText(typed.trimmed(), Qt::MatchFixedString) < 0) typed.clear();
    // Nothing typed and one suite database: that one.
    if (typed.trimmed().isEmpty() && m_database->count() == 1)
        m_database->setCurrentIndex(0);
    else
        showText(typed);
    const QString hint = m_database->count() == 0 && !s.isEmpty() && m_emptyHint ? m_emptyHint(s) : QString();
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    // An open box does not grow by itself for a hint that comes, nor shrink when it goes.
    if (isVisible()) {
        layout()->activate();
        resize(width(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
    }
}

void ServerPicker::showText(const QString& text) {
    const int entry = m_database->findText(text);
    if (entry >= 0 || m_database->currentIndex() < 0) {
        if (entry >= 0 && entry != m_database->currentIndex()) m_database->setCurrentIndex(entry);
        if (m_database->currentText() != text) m_database->setEditText(text);
        return;
    }
    // Leaving an entry current under another text would make choosing that entry no change.
    QLineEdit* edit = m_database->lineEdit();
    const int cursor = edit->cursorPosition();
    m_database->setCurrentIndex(-1);
    m_database->setEditText(text);
    edit->setCursorPosition(cursor);
}

void ServerPicker::tryAccept() {
    if (server().isEmpty() || database().isEmpty()) {
        forms::msgBox(QStringLiteral("Please select a Server and Database"), forms::Buttons::OK,
                      forms::Icon::Exclamation, windowTitle());
        return;
    }
    accept();
}

} // namespace corvane
