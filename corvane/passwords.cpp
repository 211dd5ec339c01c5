#include "corvane/passwords.h"

#include "platform/vb/codepage.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace corvane {

namespace {

constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;

QByteArray randomBytes(int n) {
    QByteArray out(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < out.size(); ++j)
            out[j] = char(out[j] ^ u[j]);
    }
    return out;
}

} // namespace

QString sqlFormOfPassword(const QString& typed) {
    if (typed.isEmpty()) return {};
    // A character the code page lacks becomes "?", as the code page conversion writes it.
    const QByteArray code = vb::toWindows1252(QString(typed.at(0).toUpper()));
    return QString::number(static_cast<unsigned char>(code.at(0))) + typed.mid(1);
}

QString hashPassword(const QString& password) {
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPasswordHash(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray actual = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    // Compare in constant time.
    if (actual.size() != expected.size()) return false;
    int diff = 0;
    for (int i = 0; i < actual.size(); ++i)
        diff |= actual[i] ^ expected[i];
    return diff == 0;
}

QString scramVerifier(const QString& password) {
    for (QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return {};
    constexpr int kScramIterations = 4096;
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray salted = pbkdf2Sha256(password.toLatin1(), salt, kScramIterations);
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kScramIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace corvane
