#pragma once
// Private profile (settings) files with the platform's semantics.
//
// A file is lines of "[Section]", "key=value", "; comment" and blanks. Sections
// and keys compare without regard to case; the first of duplicates counts. A
// value is read trimmed of blanks and tabs, and a value wholly enclosed in one
// kind of quotes ("x" or 'x') loses them. Writes change only the lines they
// touch: order, comments, blank lines and lines that are not understood stay.
// A file is replaced in one step (written beside it and renamed), so a crash or
// a full disk never leaves it cut short.
//
// A file that is missing, unreadable, a folder, too large, or has lines that are
// not understood reads as far as it can (defaults for the rest) and leaves a
// clear message in lastError(); nothing throws. A file that cannot be read whole
// is never written over.
//
// Where the platform takes a null pointer, these take std::nullopt: a missing
// section lists the section names, a missing key lists the keys or removes the
// section, a missing value removes the key. A null QString is an empty text.
//
// A relative file name lies in the user's settings folder (settingsFolder());
// an absolute path is taken as it stands.
//
// Which settings belong to the machine and which to each user:
// - Machine-wide, in machineFolder(), the same for every user; administrators write
//   there and the file system's rights say who may, every user reads:
//   the server catalogue (servers.ini: which network servers the suite knows), the
//   request file Corvane.xdb (asks every user of the time-recording program to leave the
//   database), and the registry's local-machine store.
// - Per user, in settingsFolder(), readable by the user alone: each program's settings
//   file (dalvo.ini, Fennic.INI, rusko.ini, tovan.ini, corvanekeystead.ini, lurra.ini)
//   with the user's log-in history, the library's corvane.ini, the passwords entered for
//   the catalogue's servers (logins.ini), the registry's current-user store, and the
//   private local server with its generated passwords (it runs under the user's account).
//   A secret is never kept in the machine folder.
// - A settings file beside a legacy database belongs to that database.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace profile {

using OptionalText = std::optional<QString>;

// The per-user folder of the suite's settings files: $XDG_CONFIG_HOME/corvane.
QString settingsFolder();
// The machine-wide folder: the one the registry's local-machine store lies in
// (/etc/xdg/corvane unless that store is placed elsewhere).
QString machineFolder();
// The file a name leads to. An existing file whose name differs only in case is
// found ("fennic.ini" finds "Fennic.INI"), as the platform's file names do.
QString resolvePath(const QString& fileName);

// Codes as the platform reports them.
enum ErrorCode {
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    InvalidData = 13,
    WriteFault = 29,
    InvalidParameter = 87,
    FileTooLarge = 223,
};

struct Error {
    int code = NoError;
    QString message; // empty when the last call met no problem
};
// The last problem met by a call of this thread; cleared by a call that meets none.
Error lastError();

// Told of a settings file that exists but cannot be read whole, or that cannot be
// written: once per file and run, after the call that met it, with the file's path and
// the problem. A missing file is no problem. None is set at first; a program sets one to
// show the user.
using ProblemHandler = std::function<void(const QString& path, const Error& error)>;
void setProblemHandler(ProblemHandler handler);

// Copies the key's value, or the default (trailing blanks removed) when the
// file, section or key is missing, into `returned`, at most size - 1 characters;
// answers the number of characters copied. With no key: the section's key names,
// with no section: the section names, each followed by "\0" and the list by a
// second "\0"; cut short, the answer is size - 2.
quint32 GetPrivateProfileString(const OptionalText& section, const OptionalText& key,
                                const QString& defaultValue, QString* returned, quint32 size,
                                const QString& fileName);
// The key's value read as a whole number (leading blanks, an optional sign, the
// digits up to the first other character); 0 when it holds no number or is
// negative, the default when the key is missing or its value empty.
quint32 GetPrivateProfileInt(const QString& section, const QString& key, qint32 defaultValue,
                             const QString& fileName);
// The section's "key=value" lines, each followed by "\0", the list by a second
// "\0"; answers the characters copied without the last "\0" (size - 2 when cut short).
quint32 GetPrivateProfileSection(const QString& section, QString* returned, quint32 size,
                                 const QString& fileName);

// Writes a key (creating the section and the file when needed); with no value
// removes the key, with no key removes the section. False when it could not.
bool WritePrivateProfileString(const OptionalText& section, const OptionalText& key,
                               const OptionalText& value, const QString& fileName);
// Replaces the whole section by the given "key=value" lines ("\0" after each);
// with no lines removes the section.
bool WritePrivateProfileSection(const QString& section, const OptionalText& keysAndValues,
                                const QString& fileName);

// The strings of a "\0"-separated list as the functions above give and take them.
QStringList splitList(const QString& list);
QString joinList(const QStringList& items);

} // namespace profile
