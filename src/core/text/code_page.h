// The ANSI code page, taken from the locale as Windows takes it from the
// system language, and conversion between its bytes and text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace mokuji {

// Code page implied by a locale name such as "ja_JP.UTF-8"; 932 when the
// name carries no language ("", "C", "POSIX").
int code_page_for_locale(const QString &locale_name);

// Code page of this process: on Windows GetACP(); elsewhere from LC_ALL,
// else LC_CTYPE, else LANG.
int ansi_code_page();

// Converter name of a Windows code page ("windows-31j" for 932).
QByteArray code_page_name(int code_page);

// Decodes line after line with one converter; looking the converter up costs
// more than a short line. Bytes that do not decode become U+FFFD. On Windows
// the converter is the system's (MultiByteToWideChar).
class Ansi_Decoder {
public:
    explicit Ansi_Decoder(int code_page);
    QString decode(const QByteArray &bytes);

private:
    QString decode_line(const QByteArray &bytes);
#ifdef Q_OS_WIN
    int code_page_;
#else
    QStringDecoder decoder_;
#endif
};

// Encodes text after text with one converter; an unmappable character, or
// one that would read back as another, becomes "?". On Windows the
// converter is the system's (WideCharToMultiByte, no best-fit characters).
class Ansi_Encoder {
public:
    explicit Ansi_Encoder(int code_page);
    QByteArray encode(QStringView text);

private:
    int code_page_;
#ifndef Q_OS_WIN
    QStringEncoder encoder_;
#endif
    Ansi_Decoder reader_; // what is written must read back as it was
};

// Bytes that do not decode become U+FFFD.
QString decode_ansi(const QByteArray &bytes, int code_page);
// A character the code page cannot hold becomes "?", as on Windows.
QByteArray encode_ansi(const QString &text, int code_page);

// True when the code page holds every character of the text: encode_ansi()
// writes it so that decode_ansi() gives it back unchanged.
bool encodable(const QString &text, int code_page);

} // namespace mokuji
