/*
 * Converts names between the system's bytes and QString without losing bytes that are not UTF-8,
 * and asks the system about paths in that form. Decoding checks each sequence and turns every byte
 * outside a well-formed one into a lone surrogate; encoding turns those back into single bytes.
 * Outside Windows the two queries encode the path this way before calling stat().
 */
#include "core/platform/native_path.h"

#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace mokuji {

namespace {

// The length of the well-formed UTF-8 sequence at `p` (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0.
int sequence_length(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    const auto trail = [&](qsizetype k, unsigned char low = 0x80, unsigned char high = 0xBF) {
        // The length is tested first, so a sequence cut off by the end of the name yields 0 and
        // nothing past it is read.
        return k < left && p[k] >= low && p[k] <= high;
    };
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return trail(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // After 0xED a second byte above 0x9F would encode a surrogate. Refusing it keeps the
        // bytes ED B3 A9 from decoding to U+DCE9, which would go back as the single byte E9.
        const bool second = b == 0xE0   ? trail(1, 0xA0)
                            : b == 0xED ? trail(1, 0x80, 0x9F)
                                        : trail(1);
        return second && trail(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const bool second = b == 0xF0   ? trail(1, 0x90)
                            : b == 0xF4 ? trail(1, 0x80, 0x8F)
                                        : trail(1);
        return second && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QByteArray native_path(const QString &path)
{
    const bool escaped =
        std::any_of(path.begin(), path.end(), [](QChar c) { return escaped_byte(c) >= 0; });
#ifndef Q_OS_WIN
    if (!escaped)
        return path.toUtf8();
    QByteArray out;
    out.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const int byte = escaped_byte(path[i]);
        // A high surrogate before it would make a pair of it, which is no
        // escape: a decoded name never has a lone high surrogate.
        if (byte < 0 || (i > 0 && path[i - 1].isHighSurrogate()))
            continue;
        // The ordinary text since the last escape goes out first, keeping the bytes in order.
        out += QStringView(path).sliced(start, i - start).toUtf8();
        out += char(byte);
        start = i + 1;
    }
    out += QStringView(path).sliced(start).toUtf8();
    return out;
#else
    Q_UNUSED(escaped);
    return path.toUtf8();
#endif
}

QString path_of_native(QByteArrayView native)
{
    const auto *p = reinterpret_cast<const unsigned char *>(native.data());
    const qsizetype n = native.size();
    QString out;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const int length = sequence_length(p + i, n - i);
        if (length > 0) {
            i += length;
            continue;
        }
        out += QString::fromUtf8(native.sliced(start, i - start));
        // Byte 0xE9 becomes U+DCE9. Bytes below 0x80 never get here, as they are sequences of
        // length 1.
        out += QChar(char16_t(0xDC00 + p[i]));
        start = ++i;
    }
    // An escape leaves start at 1 or more, so 0 means the whole name is valid.
    if (start == 0)
        return QString::fromUtf8(native);
    out += QString::fromUtf8(native.sliced(start));
    return out;
}

bool path_exists(const QString &path)
{
#ifndef Q_OS_WIN
    struct stat st;
    return !path.isEmpty() && ::stat(native_path(path).constData(), &st) == 0;
#else
    return QFileInfo::exists(path);
#endif
}

bool is_folder(const QString &path)
{
#ifndef Q_OS_WIN
    struct stat st;
    return !path.isEmpty() && ::stat(native_path(path).constData(), &st) == 0
           && S_ISDIR(st.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}

} // namespace mokuji
