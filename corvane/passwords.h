#pragma once
// Password forms the suite's logins use, and the salted hash the library stores
// for the administration tool's password.

#include <QString>

namespace corvane {

// The SQL form of a typed password: the code of its first character, taken in upper
// case, in the Windows ANSI code page, as decimal digits, then the rest as typed.
QString sqlFormOfPassword(const QString& typed);

// A salted, slow one-way hash ("pbkdf2-sha256$<iterations>$<salt>$<hash>", base64);
// the password can be checked against it but never recovered from it.
QString hashPassword(const QString& password);
bool verifyPasswordHash(const QString& password, const QString& stored);

// The SCRAM-SHA-256 verifier of a password, as the database server stores it, so that a
// password can be set without its clear text reaching the server or its log. Empty for a
// password outside printable ASCII (which would need normalising first).
QString scramVerifier(const QString& password);

} // namespace corvane
