#include "QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installQtJapanese(QCoreApplication &application)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    auto *translator = new QTranslator(&application);
    // The Windows build carries the translation inside the program; elsewhere it comes with Qt
    // (qt6-translations-l10n), and without it Qt's texts stay in English.
    if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations"))
        || translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
