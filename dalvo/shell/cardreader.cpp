#include "dalvo/shell/cardreader.h"

#include "dalvo/shell/globals.h"
#include "dalvo/shell/mainwindow.h"
#include "platform/forms/dialogs.h"
#include "platform/serial/serialport.h"
#include "platform/vb/codepage.h"

namespace dalvo {

namespace {

CardHandler& handler() {
    static CardHandler h;
    return h;
}

} // namespace

std::optional<CardPerson> CardPersonFromRecord(const corvane::RedCardRecord& record) {
    const QString name = record.position(4);
    if (name.trimmed().isEmpty()) return std::nullopt;
    CardPerson p;
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    p.lastName = (comma < 0 ? name : name.left(comma)).trimmed();
    p.firstName = comma < 0 ? QString() : name.mid(comma + 1).trimmed();
    QString ssn = record.position(19);
    ssn.remove(QLatin1Char('-'));
    bool digits = ssn.size() == 9;
    for (QChar c : ssn)
        digits = digits && c.isDigit();
    if (digits) p.ssn = ssn;
    return p;
}

void SetCardHandler(CardHandler h) {
    handler() = std::move(h);
}

bool OpenCardReader(frmMain* main, const QString& port) {
    if (!main || port.trimmed().isEmpty()) return false;
    auto* device = new serial::Port(main);
    if (!device->open(port.trimmed())) {
        forms::msgBox(QStringLiteral("The card reader on ") + port.trimmed() +
                          QStringLiteral(" could not be opened: ") + device->errorString(),
                      forms::Buttons::OK, forms::Icon::Exclamation,
                      ProgramTitle() + QStringLiteral(": Card Reader"));
        delete device;
        return false;
    }
    auto reader = std::make_shared<corvane::RedCardReader>();
    // The card's text is data only: it goes to the handler, never to a log or a statement.
    QObject::connect(device, &serial::Port::chunk, main, [reader](const QByteArray& chunk) {
        reader->feed(vb::fromWindows1252(chunk), [](const QString& text) {
            const std::optional<corvane::RedCardRecord> record = corvane::RedCardRecord::parse(text);
            if (!record) return;
            const std::optional<CardPerson> person = CardPersonFromRecord(*record);
            if (person && handler()) handler()(*person);
        });
    });
    main->setCardReader(device->io());
    return true;
}

} // namespace dalvo
