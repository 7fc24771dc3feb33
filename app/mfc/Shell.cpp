/*
 * Handles the program's dealings with the operating system: its own executable path, file names
 * that round-trip as raw bytes, opening files with the desktop, per-user icon and file-type
 * registration, and detached threads. DecodeFileName and EncodeFileName are inverses built on
 * Utf8SequenceAt and IsEscapedByte; DisplayFileName, AbsoluteFileName and IsToolkitFileName rely
 * on that same escape scheme. RegisterShellFileType and the icon functions write files through
 * WriteIfDifferent, which reports whether anything changed, and only a change triggers the desktop
 * database tools.
 */
#include "Shell.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <unistd.h>

DWORD GetModuleFileName(char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // readlink does not add a terminator, so one byte is held back for the NUL written below; a
    // longer path is cut to size - 1 bytes.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, size - 1);
    if (n <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[n] = '\0';
    return DWORD(n);
}

namespace {

constexpr char16_t kEscapedByte = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
int Utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    // Positions past the end read as 0, which lies below every allowed continuation byte, so a
    // sequence cut off by the end of the name is rejected.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const unsigned first = byte(at);
    int length;
    // Only the second byte's range varies with the lead byte; every later byte must be 0x80..0xBF.
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // E0 needs A0..BF to forbid overlong forms (E0 80 80 fails), ED needs 80..9F to exclude
        // surrogates, F0 needs 90..BF against overlong forms, and F4 needs 80..8F to stay at or
        // below U+10FFFF.
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        // 0x80..0xC1 (continuation bytes and overlong two-byte leads) and F5..FF can never start a
        // sequence.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

bool IsEscapedByte(const QString& name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    // Only U+DC80..U+DCFF count, because bytes below 0x80 are always valid UTF-8. A low surrogate
    // that follows a high one belongs to a real pair and is left as text.
    return c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = Utf8SequenceAt(bytes, at);
        if (length == 0) {
            // Example: the bytes "caf" E9 decode to "caf" followed by U+DCE9, because E9 announces
            // three bytes but the end of the name comes first.
            name += QChar(char16_t(kEscapedByte + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype text = 0; // where the text not yet encoded starts
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscapedByte(name, i))
            continue;
        // Text runs between escapes are encoded as UTF-8 in one piece, so valid surrogate pairs
        // stay together.
        bytes += QStringView(name).mid(text, i - text).toUtf8();
        // Example: U+DCE9 minus 0xDC00 gives the raw byte E9 back.
        bytes += char(name[i].unicode() - kEscapedByte);
        text = i + 1;
    }
    bytes += QStringView(name).mid(text).toUtf8();
    return bytes;
}

QString DisplayFileName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsEscapedByte(name, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QString AbsoluteFileName(const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return QDir::cleanPath(name);
    // The working directory's native bytes go through DecodeFileName, so a folder whose name is
    // not UTF-8 still round-trips through EncodeFileName.
    return QDir::cleanPath(DecodeFileName(QByteArray::fromStdString(folder.native())) + QLatin1Char('/') + name);
}

bool IsToolkitFileName(const QString& name)
{
    // The toolkit reaches the file exactly when its own encoding produces the same bytes as the
    // escape scheme, for example when the name has no escaped bytes and the locale is UTF-8.
    return QFile::encodeName(name) == EncodeFileName(name);
}

int ShellExecuteOpen(const QString& path)
{
    if (!QFileInfo::exists(path))
        return 2;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 42 : 31;
}

namespace {

enum class FileWrite { Same, Written, Failed };

// Writes the file unless it holds these very bytes already, so that a start with
// everything registered writes nothing.
FileWrite WriteIfDifferent(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The size check comes first, so a file of a different length is never read in full.
    if (file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes)
        return FileWrite::Same;
    // Closes the read handle before reopening for writing. mkpath creates any missing parent
    // folders.
    file.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileWrite::Failed;
    return file.write(bytes) == bytes.size() ? FileWrite::Written : FileWrite::Failed;
}

// Runs a desktop database tool when it is installed; its outcome does not matter.
void RunIfPresent(const QString& program, const QStringList& arguments)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        QProcess::execute(program, arguments);
}

// Installs an icon of the user's icon theme: `context` is "apps" or "mimetypes".
bool InstallThemeIcon(const QString& context, const QString& name, const QImage& icon)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !icon.save(&buffer, "PNG"))
        return false;
    // The icon's width names both sides of the size folder; a 48-pixel icon goes to
    // icons/hicolor/48x48/<context>/<name>.png.
    const QString path = data + QStringLiteral("/icons/hicolor/%1x%1/").arg(icon.width()) + context
                         + QStringLiteral("/") + name + QStringLiteral(".png");
    return WriteIfDifferent(path, png) != FileWrite::Failed;
}

// The shell's name for the type of files with that extension (".ggf" gives
// "application/x-ggf"), and the name of its icon ("application-x-ggf").
QString MimeType(const QString& extension)
{
    // mid(1) drops the leading dot of the extension.
    return QStringLiteral("application/x-") + extension.mid(1).toLower();
}

QString MimeIconName(const QString& mimeType)
{
    return QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace

bool RegisterShellIcon(const QString& appId, const QImage& icon)
{
    return InstallThemeIcon(QStringLiteral("apps"), appId, icon);
}

bool RegisterShellDocumentIcon(const QString& extension, const QImage& icon)
{
    return InstallThemeIcon(QStringLiteral("mimetypes"), MimeIconName(MimeType(extension)), icon);
}

bool RegisterShellFileType(const ShellFileType& type)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || type.program.isEmpty())
        return false;
    const QString appId = type.appName.toLower();
    const QString mimeType = MimeType(type.extension);
    const QString pattern = QStringLiteral("*") + type.extension;

    const QString mime = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2</comment>\n"
        "    <icon name=\"%3\"/>\n"
        "    <glob pattern=\"%4\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(mimeType, type.typeName, MimeIconName(mimeType), pattern);
    const QString mimeDir = data + QStringLiteral("/mime");
    // With appName "Tavo" and typeId "GGF", the package is mime/packages/tavo-ggf.xml.
    const FileWrite mimeWrite = WriteIfDifferent(mimeDir + QStringLiteral("/packages/") + appId + QStringLiteral("-")
                                                 + type.typeId.toLower() + QStringLiteral(".xml"), mime.toUtf8());

    // The shell's open request reaches the program through its "/dde" switch.
    const QString desktop = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=%1\n"
        "Comment=Client for the GGS game server\n"
        "Exec=\"%2\" /dde %f\n"
        "Icon=%3\n"
        "MimeType=%4;\n"
        "Categories=Game;BoardGame;\n"
        "Terminal=false\n").arg(type.appName, type.program, appId, mimeType);
    const QString appsDir = data + QStringLiteral("/applications");
    const FileWrite desktopWrite = WriteIfDifferent(appsDir + QStringLiteral("/") + appId + QStringLiteral(".desktop"),
                                                    desktop.toUtf8());

    // The databases are brought up to date only when a file of theirs has changed.
    if (mimeWrite != FileWrite::Same)
        RunIfPresent(QStringLiteral("update-mime-database"), {mimeDir});
    if (desktopWrite != FileWrite::Same)
        RunIfPresent(QStringLiteral("update-desktop-database"), {appsDir});
    // Fails if either file could not be written, even when the other was.
    return mimeWrite != FileWrite::Failed && desktopWrite != FileWrite::Failed;
}

std::intptr_t BeginThread(void (*proc)(void*), unsigned stackSize, void* arg)
{
    (void)stackSize;
    if (!proc) {
        errno = EINVAL;
        return -1;
    }
    try {
        std::thread thread([proc, arg] { proc(arg); });
        // The native handle has to be read before detach, because a detached std::thread no longer
        // holds one.
        const auto id = std::intptr_t(thread.native_handle());
        thread.detach();
        return id;
    } catch (const std::system_error& e) {
        // Passes the system_error's code to errno as it is; resource exhaustion arrives as EAGAIN.
        errno = e.code().value() == EAGAIN ? EAGAIN : e.code().value();
        return -1;
    } catch (const std::bad_alloc&) {
        errno = EAGAIN;
        return -1;
    }
}
