#pragma once
// A stand-in for the platform's registry functions as the programs use them.
//
// HKEY_LOCAL_MACHINE is a store in the system's configuration folder
// (/etc/xdg/corvane/registry.json, or $CORVANE_REGISTRY_MACHINE), which only
// administrators can write; HKEY_CURRENT_USER is a store in the user's
// configuration folder ($XDG_CONFIG_HOME/corvane/registry.json, or
// $CORVANE_REGISTRY_USER), readable by the user alone. The other roots hold no keys.
//
// Keys are paths of names separated by "\", compared without regard to case;
// values are named (the empty name is the key's default value), typed and hold
// bytes. Every call answers one of the platform's codes; nothing throws. A store
// is replaced in one step, so a crash never leaves half of one; a store that
// cannot be read whole is never written over.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace registry {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using REGSAM = std::uint32_t;

enum class HKEY : std::uint32_t {};
inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};
inline constexpr HKEY HKEY_USERS{0x80000003u};
inline constexpr HKEY HKEY_CURRENT_CONFIG{0x80000005u};

// Results.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens subKey of key, making every missing key on the way. An empty subKey
// opens key itself again. Writing rights on a store that cannot be written give
// ERROR_ACCESS_DENIED.
LONG RegCreateKeyEx(HKEY key, const QString& subKey, REGSAM access, HKEY* result,
                    DWORD* disposition = nullptr);
// Opens an existing subKey; ERROR_FILE_NOT_FOUND when it is missing.
LONG RegOpenKeyEx(HKEY key, const QString& subKey, REGSAM access, HKEY* result);
// Stores a value (the data as the type wants it: REG_SZ with its closing zero,
// REG_DWORD four bytes little-endian).
LONG RegSetValueEx(HKEY key, const QString& valueName, DWORD type, const QByteArray& data);
// Reads a value. *size is the room the caller has (when data is given) and
// becomes the value's length; with too little room the answer is
// ERROR_MORE_DATA and *size the room needed. type and data may be null.
LONG RegQueryValueEx(HKEY key, const QString& valueName, DWORD* type, QByteArray* data, DWORD* size);
// Removes subKey, which must have no subkeys of its own (ERROR_ACCESS_DENIED).
LONG RegDeleteKey(HKEY key, const QString& subKey);
LONG RegCloseKey(HKEY key);

// Data of the common types, and back.
QByteArray stringData(const QString& text);     // UTF-8 with a closing zero
QString stringFromData(const QByteArray& data); // up to the first zero
QByteArray dwordData(DWORD value);
DWORD dwordFromData(const QByteArray& data); // 0 unless four bytes

// Where a root's store lies (empty for the roots that hold no keys).
QString storePath(HKEY root);

} // namespace registry
