#pragma once
// The accrual export's files and its encryptor: the export folders in Fennic's data folder, the
// plain file, and the outside program that encrypts it, started without a shell and waited for
// with the windows responsive.

#include "fennic/frame/basfennic.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fennic {

// A full path to an existing regular file that may be run.
bool IsEncryptorProgram(const QString& path);
// The words of the options: blanks separate, double quotes group and are dropped. Nothing when
// a quote is left open.
std::optional<QStringList> EncryptorArguments(const QString& options);

// Fennic's data folder ($XDG_DATA_HOME/corvane/fennic): the program's folder is read-only.
QString FennicDataFolder();
QString ExportStagingFolder();
QString ExportArchiveFolder();
// Makes export_archive and export_staging, readable by the owner only; false when either
// cannot be made.
bool CreateExportFolders();

// Writes the lines, each ending in CR LF, in Windows-1252 ("?" for what it lacks), readable by
// the owner only; a file of the name is replaced.
bool WriteAccrualExportFile(const QString& path, const QStringList& lines);
// The encrypted file beside the plain one: "asc" in place of the last three characters.
QString EncryptedFilePath(const QString& plainPath);

// Starts the program with the arguments, no shell between, and waits for its end while window
// events run. Answers its exit code, or -2147221504 plus an error number when it did not start.
// errorLine, when given, gets the last line the program wrote to its error output.
qint32 ShellAndWait(const QString& program, const QStringList& arguments, QString* errorLine = nullptr);

} // namespace fennic
