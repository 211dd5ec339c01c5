#pragma once
// The small readings of texts the wizard makes: versions, paths, request numbers.

#include <QString>

#include <optional>

namespace lurra {

// The text read as a decimal number as far as it goes: "4.13.00" reads 4.13, "" reads 0.
double leadingNumber(const QString& text);

struct ThreeParts {
    int major = 0, minor = 0, revision = 0;
};
// major.minor[.revision], each part a whole number; nothing for fewer than two parts, a
// part that is no number, or an empty text.
std::optional<ThreeParts> threeParts(const QString& text);

// Database 2's MERGEVERSION below 5.00.06, or one that cannot be read: too old.
bool isDbVerTooOld(const QString& mergeVersion);

// The instruction file for Database 1's version; empty when it is older than 3.21.
QString instructionFileFor(const QString& sourceVersion);

// A path box's text with ".mdf" appended when it holds none (blank stays blank).
QString withMdf(const QString& text);

// The part after the last "/" or "\", the whole text when there is none.
QString fileNameOf(const QString& path);
// The database name a data file gives: its file name without its last four characters.
QString databaseNameOf(const QString& path);
// The name a result is attached under: that name folded to lower case, as the programs' data
// layer opens every database name; made as typed ("Merged"), no program could open it.
QString resultDatabaseName(const QString& path);

// The request number in the ordering system's form: O-12.3 from o-0012.003.
QString formatRequestNumber(const QString& text);

// The key's tag in an incident list: the id right-aligned in six places.
QString incidentTag(qint64 id);

} // namespace lurra
