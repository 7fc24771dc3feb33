// The shell and the system around the program: the program's own path, opening a
// file in the user's application for it, registering a document type for the user
// (desktop entry and shared-mime-info), and starting threads.
#pragma once

#include "Afx.h"

#include <QString>

class QImage;

// Copies the program file's full path into `buffer` (at most size - 1 characters,
// then a terminating NUL) and returns the number of characters copied; 0 on failure.
DWORD GetModuleFileName(char* buffer, DWORD size);

// File names as the file system keeps them: bytes. A name in UTF-8 decodes to its
// text; a byte that is no part of a UTF-8 sequence (a Latin-1 name, say) decodes to the
// character U+DC00 + byte, which no UTF-8 text decodes to, and encodes back to that
// byte. So every name the system hands over comes back as the same bytes.
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);
// The name to show: each byte that decoded to no text shows as U+FFFD.
QString DisplayFileName(const QString& name);
// The full path of a name, without "." and ".." steps: a relative name is taken from the
// working directory as the file system keeps it, so that it leads to its file from a
// folder whose name is no text too.
QString AbsoluteFileName(const QString& name);
// Whether the toolkit's own file operations reach the file of that name.
bool IsToolkitFileName(const QString& name);

// Opens a file with the user's preferred application. Above 31 on success; else 2 (the
// file is not there) or 31 (no application could open it).
int ShellExecuteOpen(const QString& path);

// What the shell needs to know of a document type.
struct ShellFileType {
    QString typeId;     // "GGF"
    QString typeName;   // "Generic Game Format"
    QString extension;  // ".ggf"
    QString program;    // the program's full path
    QString appName;    // "Tavo"
};
// Installs the program's icon for the user under the name `appId`. False on failure.
// Files that already hold what would be written are left alone (as with the type).
bool RegisterShellIcon(const QString& appId, const QImage& icon);
// Installs for the user the icon that the shell shows for files with that extension
// (".ggf"). False on failure.
bool RegisterShellDocumentIcon(const QString& extension, const QImage& icon);
// Registers the type for the user: a shared-mime-info package that names the type's
// document icon, and a desktop entry with the program's icon that opens such files with
// the program; the desktop databases are updated when one of the two has changed.
// False on failure.
bool RegisterShellFileType(const ShellFileType& type);

// Starts a thread that runs proc(arg) and is not joined; -1 with errno set (EAGAIN,
// EINVAL or another value) when it cannot be started.
std::intptr_t BeginThread(void (*proc)(void*), unsigned stackSize, void* arg);
