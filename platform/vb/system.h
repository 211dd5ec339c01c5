#pragma once
// The few operating-system calls the programs make directly: a millisecond
// clock, the computer's name and copying a file.

#include <QString>
#include <cstdint>

namespace vb {

// Milliseconds since the system started, wrapping at 2^32 as the platform's does;
// for measuring intervals (subtract two readings as unsigned).
std::uint32_t timeGetTime();

// The computer's name as the platform gives it: the host name in capitals.
QString GetComputerName();

// Copies a file's contents and permissions. With failIfExists an existing target
// is left alone and the copy fails. The target appears whole or not at all.
// On failure returns false and, when `error` is given, says why.
bool CopyFile(const QString& existingFile, const QString& newFile, bool failIfExists,
              QString* error = nullptr);

} // namespace vb
