#pragma once
// The library's server and database picker: the servers it was offered, the suite
// databases of the server chosen, OK and Cancel.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;

namespace corvane {

class ServerPicker : public QDialog {
    Q_OBJECT
public:
    // Lists the suite databases of a server (may take a moment; empty when it answers none).
    using DatabaseLister = std::function<QStringList(const QString& server)>;

    ServerPicker(const QString& appCode, const QStringList& servers, DatabaseLister lister,
                 QWidget* parent = nullptr);
    ~ServerPicker() override;

    // Why a server lists no database (no password kept for it, say); shown under the list.
    using EmptyListHint = std::function<QString(const QString& server)>;
    void setEmptyListHint(EmptyListHint hint) { m_emptyHint = std::move(hint); }

    // Presets the two fields; the database list follows the server, and with no database
    // given the only suite database of the list is chosen.
    void preset(const QString& server, const QString& database);
    QString server() const;
    QString database() const;

    static QString captionFor(const QString& appCode);

private:
    // again: the server chosen from its list, which reads a list that came empty anew (the
    // login it refused may be mended meanwhile); a list that was read stays.
    void fillDatabases(bool again = false);
    // The database box shows the text, its entry current when it names one, else none.
    void showText(const QString& text);
    void tryAccept();

    DatabaseLister m_lister;
    EmptyListHint m_emptyHint;
    QComboBox* m_server = nullptr;
    QLabel* m_hint = nullptr;
    QComboBox* m_database = nullptr;
    QString m_listedFor;
};

} // namespace corvane
