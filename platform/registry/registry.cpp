/*
 * Keeps registry-style keys and values in one JSON store file per root and offers them through
 * handle-based calls. A handle is only an entry in a process-wide table that names a root, a path
 * and the rights it was opened with; no store content is cached behind it. Reading calls go
 * through target(), which loads the store afresh, so changes made by other processes are seen at
 * the next call. Changing calls go through update(), which locks, loads, edits and writes the
 * store back whole. Keys and values are looked up by case-folded name, while the spelling as
 * written is kept beside them.
 */
#include "platform/registry/registry.h"

#include "platform/vb/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStandardPaths>
#include <QtEndian>

namespace registry {

namespace {

// Asking for any one of these bits when a key is opened or created demands a store this user can
// write.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x10000 /* DELETE */ |
                                0x40000 /* WRITE_DAC */ | 0x80000 /* WRITE_OWNER */;
// Counted in UTF-16 units for each part of a path, not for the whole path: 255 passes, 256 is
// refused.
constexpr int kMaxKeyName = 255;
constexpr int kMaxValueName = 16383;
constexpr qint64 kMaxStoreSize = 64 * 1024 * 1024;

struct Value {
    QString name;
    DWORD type = REG_NONE;
    QByteArray data;
};

// A parent is not linked to its children; the hierarchy lies only in the paths, so RegCreateKeyEx
// must store each key on the way.
struct Key {
    QString path;                // as first written
    QMap<QString, Value> values; // by folded name
};

// Keys by folded path; the root ("") always exists and is not stored.
using Tree = QMap<QString, Key>;

// Everything that looks up or inserts in a Tree or in Key::values must fold the name first; an
// unfolded name would miss the entry or add a second one.
QString fold(const QString& s) {
    return s.toCaseFolded();
}

bool exists(const Tree& tree, const QString& path) {
    return path.isEmpty() || tree.contains(fold(path));
}

// In the sorted map the keys below a path follow directly from its prefix, so one lowerBound is
// enough. The closing backslash matters: for "soft" the prefix "soft\" finds "soft\x" but not
// "software". The path must not be the root, whose prefix would be a lone backslash.
bool hasSubkeys(const Tree& tree, const QString& path) {
    const QString prefix = fold(path) + QLatin1Char('\\');
    const auto it = tree.lowerBound(prefix);
    return it != tree.end() && it.key().startsWith(prefix);
}

struct Handle {
    HKEY root{};
    QString path;
    REGSAM access = 0;
};

// Guards both the handle table and the counter below; resolve() copies the entry out, so nothing
// refers into the table once the lock is released.
QMutex g_handleMutex;
QHash<std::uint32_t, Handle> g_handles;
std::uint32_t g_nextHandle = 0x100;

// Ignores the low four bits, so 0x80000000 to 0x8000000F count as predefined roots. These are
// never in the handle table.
bool isPredefined(HKEY k) {
    return (static_cast<std::uint32_t>(k) & 0xFFFFFFF0u) == 0x80000000u;
}

// A predefined root gets an empty path and full rights here, even one without a store; that is
// found out later, when storePath() answers empty.
LONG resolve(HKEY key, Handle* out) {
    if (isPredefined(key)) {
        *out = Handle{key, QString(), KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    const QMutexLocker lock(&g_handleMutex);
    const auto it = g_handles.constFind(static_cast<std::uint32_t>(key));
    if (it == g_handles.constEnd()) return ERROR_INVALID_HANDLE;
    *out = *it;
    return ERROR_SUCCESS;
}

HKEY newHandle(const Handle& h) {
    const QMutexLocker lock(&g_handleMutex);
    const std::uint32_t id = g_nextHandle;
    g_nextHandle += 4;
    // Wraps long before 0x80000000, so an issued handle can't be mistaken for a predefined root.
    if (g_nextHandle >= 0x7FFFFFF0u) g_nextHandle = 0x100;
    g_handles.insert(id, h);
    return HKEY{id};
}

// Joins a subkey to a key's path. The platform refuses a leading "\" and empty names.
LONG childPath(const QString& base, const QString& subKey, QString* out) {
    if (subKey.startsWith(QLatin1Char('\\'))) return ERROR_BAD_PATHNAME;
    QString sub = subKey;
    // Only one trailing backslash is forgiven: "A\B\" becomes "A\B", while "A\B\\" still leaves an
    // empty part and is refused below.
    if (sub.endsWith(QLatin1Char('\\'))) sub.chop(1);
    // An empty subkey means the base key itself; RegQueryValueEx relies on this to reach the
    // handle's own key.
    if (sub.isEmpty()) {
        *out = base;
        return ERROR_SUCCESS;
    }
    const QStringList parts = sub.split(QLatin1Char('\\'));
    for (const QString& p : parts) {
        if (p.isEmpty()) return ERROR_BAD_PATHNAME;
        if (p.size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
    }
    *out = base.isEmpty() ? parts.join(QLatin1Char('\\'))
                          : base + QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
    return ERROR_SUCCESS;
}

bool storeWritable(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.isFile() && info.isWritable();
    // The store is made on first write: whatever exists nearest on its way must
    // be a folder we may write in.
    QString p = info.absolutePath();
    while (!QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) return false;
        p = up;
    }
    const QFileInfo d(p);
    return d.isDir() && d.isWritable();
}

// A missing or blank file is an empty store, not an error. Any other content that doesn't fit the
// expected shape gives ERROR_BADDB, and update() then stops before saving, so a damaged store is
// not replaced by an empty one. After an error the tree may be partly filled and must not be used.
LONG load(const QString& path, Tree* tree) {
    tree->clear();
    const QFileInfo info(path);
    if (!info.exists()) return ERROR_SUCCESS;
    if (!info.isFile() || info.size() > kMaxStoreSize) return ERROR_BADDB;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ERROR_ACCESS_DENIED;
    const QByteArray data = f.readAll();
    if (data.trimmed().isEmpty()) return ERROR_SUCCESS;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return ERROR_BADDB;
    const QJsonValue keys = doc.object().value(QLatin1String("keys"));
    if (!keys.isArray()) return ERROR_BADDB;
    for (const QJsonValue& k : keys.toArray()) {
        const QJsonObject ko = k.toObject();
        // The empty path is the root, present only when values lie right under it.
        if (!ko.value(QLatin1String("path")).isString() || !ko.value(QLatin1String("values")).isArray())
            return ERROR_BADDB;
        const QString p = ko.value(QLatin1String("path")).toString();
        Key key{p, {}};
        for (const QJsonValue& v : ko.value(QLatin1String("values")).toArray()) {
            const QJsonObject vo = v.toObject();
            const QJsonValue type = vo.value(QLatin1String("type"));
            const QJsonValue hex = vo.value(QLatin1String("data"));
            if (!type.isDouble() || !hex.isString()) return ERROR_BADDB;
            Value val{vo.value(QLatin1String("name")).toString(), static_cast<DWORD>(type.toInteger()),
                      QByteArray::fromHex(hex.toString().toLatin1())};
            // A value without a name is filed under the empty name. Of names that fold alike the
            // last one read wins, and the same holds for key paths below.
            key.values.insert(fold(val.name), val);
        }
        tree->insert(fold(p), key);
    }
    return ERROR_SUCCESS;
}

LONG save(const QString& path, const Tree& tree, bool userOnly) {
    QJsonArray keys;
    for (const Key& k : tree) {
        QJsonArray values;
        // The data is written as hex because JSON text can't carry arbitrary bytes.
        for (const Value& v : k.values)
            values.append(QJsonObject{{QStringLiteral("name"), v.name},
                                      {QStringLiteral("type"), static_cast<qint64>(v.type)},
                                      {QStringLiteral("data"), QString::fromLatin1(v.data.toHex())}});
        keys.append(QJsonObject{{QStringLiteral("path"), k.path}, {QStringLiteral("values"), values}});
    }
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("keys"), keys}}).toJson();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return ERROR_ACCESS_DENIED;
    const QFile::Permissions perms =
        userOnly ? QFile::ReadOwner | QFile::WriteOwner
                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    return vb::writeFileAtomically(path, data, nullptr, perms) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Reads the root's store, lets `change` edit it and writes it back when it says so.
template <class F> LONG update(HKEY root, F change) {
    const QString path = storePath(root);
    if (path.isEmpty() || !storeWritable(path)) return ERROR_ACCESS_DENIED;
    // Taken before the load and held until the return, so that reading, editing and writing form
    // one step; locking only around save() could lose another writer's change.
    const vb::FileUpdateLock lock(path);
    Tree tree;
    if (const LONG r = load(path, &tree); r != ERROR_SUCCESS) return r;
    bool changed = false;
    if (const LONG r = change(tree, changed); r != ERROR_SUCCESS) return r;
    return changed ? save(path, tree, root == HKEY_CURRENT_USER) : ERROR_SUCCESS;
}

} // namespace

// An empty answer means the root holds no keys: creating and writing are then denied, and opening
// finds nothing. A set environment variable wins even when it is empty, which turns that root off
// in the same way.
QString storePath(HKEY root) {
    if (root == HKEY_CURRENT_USER) {
        if (qEnvironmentVariableIsSet("CORVANE_REGISTRY_USER"))
            return qEnvironmentVariable("CORVANE_REGISTRY_USER");
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/corvane/registry.json");
    }
    if (root == HKEY_LOCAL_MACHINE) {
        if (qEnvironmentVariableIsSet("CORVANE_REGISTRY_MACHINE"))
            return qEnvironmentVariable("CORVANE_REGISTRY_MACHINE");
        // The first system folder of the configuration search path (/etc/xdg).
        const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // The first entry is the user's own folder, so the second is taken: from "~/.config",
        // "/etc/xdg" the store becomes /etc/xdg/corvane/registry.json.
        const QString system = dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/etc/xdg");
        return system + QStringLiteral("/corvane/registry.json");
    }
    return QString();
}

namespace {

// The key a call names: the handle's key, the subkey's path below it and the
// store they lie in, read; the handle's own key must still be there.
struct Target {
    Handle base;
    QString path;
    QString store; // empty for the roots that hold no keys
    Tree tree;
};

// Success says only that the handle's own key is still there. Whether t->path exists is left to
// the caller, since creating and opening answer that differently.
LONG target(HKEY key, const QString& subKey, Target* t) {
    if (const LONG r = resolve(key, &t->base); r != ERROR_SUCCESS) return r;
    if (const LONG r = childPath(t->base.path, subKey, &t->path); r != ERROR_SUCCESS) return r;
    t->store = storePath(t->base.root);
    if (t->store.isEmpty()) return ERROR_SUCCESS;
    if (const LONG r = load(t->store, &t->tree); r != ERROR_SUCCESS) return r;
    return exists(t->tree, t->base.path) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

} // namespace

LONG RegCreateKeyEx(HKEY key, const QString& subKey, REGSAM access, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    Target t;
    if (const LONG r = target(key, subKey, &t); r != ERROR_SUCCESS) return r;
    if (t.store.isEmpty()) return ERROR_ACCESS_DENIED;
    if ((access & kWriteRights) && !storeWritable(t.store)) return ERROR_ACCESS_DENIED;
    bool created = false;
    if (!exists(t.tree, t.path)) {
        // The right to create is asked of the parent handle, and only when the key is missing; an
        // existing key is simply opened.
        if (!(t.base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        // The first look was made without the lock, so the lambda checks again on a freshly loaded
        // tree. If another process has made the key meanwhile, nothing changes and the disposition
        // says opened. For "A\B\C" with only "A" present, "A\B" and "A\B\C" are added.
        const LONG r = update(t.base.root, [&](Tree& tree, bool& changed) {
            if (!exists(tree, t.base.path)) return ERROR_KEY_DELETED;
            // Every key on the way is made.
            QString p;
            for (const QString& part : t.path.split(QLatin1Char('\\'))) {
                p = p.isEmpty() ? part : p + QLatin1Char('\\') + part;
                if (!tree.contains(fold(p))) {
                    tree.insert(fold(p), Key{p, {}});
                    changed = created = true;
                }
            }
            return ERROR_SUCCESS;
        });
        if (r != ERROR_SUCCESS) return r;
    }
    *result = newHandle(Handle{t.base.root, t.path, access});
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, const QString& subKey, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    Target t;
    if (const LONG r = target(key, subKey, &t); r != ERROR_SUCCESS) return r;
    if (t.store.isEmpty() || !exists(t.tree, t.path)) return ERROR_FILE_NOT_FOUND;
    // Refused at opening, so a caller without write access to the store learns it here and not at
    // the first write.
    if ((access & kWriteRights) && !storeWritable(t.store)) return ERROR_ACCESS_DENIED;
    *result = newHandle(Handle{t.base.root, t.path, access});
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const QString& valueName, DWORD type, const QByteArray& data) {
    Handle h;
    if (const LONG r = resolve(key, &h); r != ERROR_SUCCESS) return r;
    if (!(h.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (valueName.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
    // Only the two number types have a fixed length; data of other types is stored as given,
    // unchecked.
    if ((type == REG_DWORD && data.size() != 4) || (type == REG_QWORD && data.size() != 8))
        return ERROR_INVALID_PARAMETER;
    return update(h.root, [&](Tree& t, bool& changed) {
        if (!exists(t, h.path)) return ERROR_KEY_DELETED;
        if (!t.contains(fold(h.path))) t.insert(fold(h.path), Key{h.path, {}}); // values right under a root
        // Replaces a value whose name folds alike, together with its type and the spelling of its
        // name.
        t[fold(h.path)].values.insert(fold(valueName), Value{valueName, type, data});
        changed = true;
        return ERROR_SUCCESS;
    });
}

// On entry *size is the room in bytes, on return the value's length. A 5-byte value with *size 4
// sets *size to 5, leaves *data alone and returns ERROR_MORE_DATA; the type is already set by
// then. Without `data` the call just reports type and length.
LONG RegQueryValueEx(HKEY key, const QString& valueName, DWORD* type, QByteArray* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    Target t;
    if (const LONG r = target(key, QString(), &t); r != ERROR_SUCCESS) return r;
    if (!(t.base.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    // A root has no entry until a value is written right under it, so the lookup may fail although
    // the root exists.
    const auto k = t.tree.constFind(fold(t.path));
    if (k == t.tree.constEnd()) return ERROR_FILE_NOT_FOUND;
    const auto v = k->values.constFind(fold(valueName));
    if (v == k->values.constEnd()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    const DWORD needed = static_cast<DWORD>(v->data.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        *data = v->data;
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

// An empty subkey deletes the handle's own key. Values go with the key, but subkeys block the
// deletion, so a tree must be removed from the leaves up. Handles open on the deleted key stay in
// the table and get ERROR_KEY_DELETED on later use, until they are closed.
LONG RegDeleteKey(HKEY key, const QString& subKey) {
    Handle h;
    if (const LONG r = resolve(key, &h); r != ERROR_SUCCESS) return r;
    QString path;
    if (const LONG r = childPath(h.path, subKey, &path); r != ERROR_SUCCESS) return r;
    if (path.isEmpty()) return ERROR_ACCESS_DENIED; // a root cannot go
    return update(h.root, [&](Tree& t, bool& changed) {
        if (!exists(t, h.path)) return ERROR_KEY_DELETED;
        if (!t.contains(fold(path))) return ERROR_FILE_NOT_FOUND;
        if (hasSubkeys(t, path)) return ERROR_ACCESS_DENIED;
        t.remove(fold(path));
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Closing a predefined root does nothing and succeeds; closing an issued handle twice gives
// ERROR_INVALID_HANDLE the second time.
LONG RegCloseKey(HKEY key) {
    if (isPredefined(key)) return ERROR_SUCCESS;
    const QMutexLocker lock(&g_handleMutex);
    return g_handles.remove(static_cast<std::uint32_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Text is stored as UTF-8 with one closing zero byte, which counts in the value's size: "ab" takes
// 3 bytes, an empty text 1.
QByteArray stringData(const QString& text) {
    QByteArray out = text.toUtf8();
    out.append('\0');
    return out;
}

// Stops at the first zero byte, and takes all the data when there is none, so text stored without
// a terminator is still read.
QString stringFromData(const QByteArray& data) {
    const qsizetype zero = data.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? data : data.left(zero));
}

// The byte order is fixed whatever the machine, so a store reads the same everywhere: 258 becomes
// 02 01 00 00.
QByteArray dwordData(DWORD value) {
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// Data of any other length reads as 0, which the caller can't tell from a stored 0 without
// checking the size.
DWORD dwordFromData(const QByteArray& data) {
    return data.size() == 4 ? qFromLittleEndian<DWORD>(data.constData()) : 0;
}

} // namespace registry
