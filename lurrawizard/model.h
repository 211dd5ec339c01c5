#pragma once
// The merge instructions: the parent tables whose keys are moved, with the tables that
// hold those keys, and the lookup tables with the tables that hold their codes.

#include "lurrawizard/context.h"

#include <QList>
#include <QString>

namespace lurra {

struct CodeField {
    QString fieldName;
};

struct Child {
    QString tableName;
    QString foreignKey;
};

class PTable {
public:
    PTable(const QString& name, const QString& key)
        : m_tableName(name) {
        setPrimaryKey(key);
    }
    // "AUTOINCREMENT=K" gives K and an auto-increment key; any other text stays whole.
    void setPrimaryKey(const QString& key);
    const QString& primaryKey() const { return m_primaryKey; }
    bool autoIncrement() const { return m_autoIncrement; }
    const QString& tableName() const { return m_tableName; }
    QList<Child> children;

private:
    QString m_tableName;
    QString m_primaryKey;
    bool m_autoIncrement = false;
};

struct RefTable {
    QString tableName;
    QList<CodeField> codeFields;
};

struct LookUp {
    QString tableName;
    QList<CodeField> codeFields;
    QList<RefTable> refTables;
};

struct Model {
    QList<PTable> tables;
    QList<LookUp> lookUps;
    QString mergeVersion;
    // The parent table of that name, letter case aside; null when none.
    PTable* table(const QString& name);
};

// Reads an instruction file into the model, logging to the check list. False when the file
// is missing or unreadable or a line could not be taken in.
bool loadInstructions(const QString& path, Model& model, Context& context);

} // namespace lurra
