// mokuji-index: writes a tags file of whole VB5/VB6 projects for editors.
#include "apps/mokuji-index/index_command.h"
#include "core/platform/translation.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

enum class Language { Japanese, Other, Unsure };

// The user's language as QLocale::system() would find it (LANGUAGE first,
// then LC_ALL, LC_MESSAGES, LANG), read from the environment alone: the
// texts are written in Japanese, so a Japanese run needs no translation and
// no QCoreApplication, and another needs no QLocale, each of which costs the
// process about as much memory as indexing a large form. Names it is unsure
// of ("jam", "JA", an empty first entry of LANGUAGE) go the long way.
Language language_by_environment()
{
    QByteArray name = "C";
    const QByteArray language = qgetenv("LANGUAGE");
    if (!language.isEmpty()) {
        name = language.split(':').first();
    } else {
        for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const QByteArray value = qgetenv(var);
            if (!value.isEmpty()) {
                name = value;
                break;
            }
        }
    }
    if (name.isEmpty())
        return Language::Unsure;
    if (!name.toLower().startsWith("ja"))
        return Language::Other;
    const bool japanese = name.startsWith("ja")
                          && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@'
                              || name[2] == '-');
    return japanese ? Language::Japanese : Language::Unsure;
}

} // namespace

int main(int argc, char *argv[])
{
    const Language language = language_by_environment();
    std::optional<QCoreApplication> app;
    QStringList arguments;
    if (language == Language::Japanese) {
        for (int k = 0; k < argc; ++k)
            arguments.append(QString::fromLocal8Bit(argv[k]));
    } else {
        app.emplace(argc, argv);
        if (language == Language::Other)
            mokuji::install_english_translation(*app);
        else
            mokuji::install_tool_translation(*app);
        arguments = QCoreApplication::arguments();
    }
    QFile out;
    QFile err;
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
    return mokuji::run_index(arguments, out, err);
}
