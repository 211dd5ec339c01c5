#pragma once
// Files that hold passwords: created readable and writable by their owner only from
// their first byte (a reader who opened the file before a later chmod would keep
// reading), every write checked, flushed to disk.

#include <QByteArray>
#include <QString>

namespace server {

// Replaces the file in one step: the text goes into a new owner-only file beside it,
// which is then renamed over it.
bool writeSecretFile(const QString& path, const QByteArray& data, QString* error = nullptr);
// As writeSecretFile, readable by the members of `group` too (a machine's file shared by its
// users); refused when the system has no such group.
bool writeGroupSecretFile(const QString& path, const QByteArray& data, const QString& group,
                          QString* error = nullptr);

// Creates a new owner-only file that must not exist yet.
bool createSecretFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Appends to an existing file, checking every write.
bool appendToFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Whether someone other than the file's owner may read or change it; with `groupMayRead`,
// reading by the file's group is no opening.
bool openToOthers(const QString& path, bool groupMayRead = false);

// The refusal of such a file, in words that say what to do.
QString openToOthersText(const QString& path, bool groupMayRead = false);

// Hands an error text to a caller that asked for one.
inline void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace server
