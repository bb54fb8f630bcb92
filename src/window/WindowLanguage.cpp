#include "WindowLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace gapeaks {

namespace {

// Where the build puts the catalogues, one gapeaks_<language>.qm each.
constexpr const char* CatalogueFolder = ":/i18n";

} // namespace

WindowLanguage::WindowLanguage(const QLocale& locale)
{
    // QTranslator tries each of the locale's languages in order, from the
    // most precise name down ("pt_BR", then "pt").
    if (translator_.load(locale, QStringLiteral("gapeaks"), QStringLiteral("_"),
                         QLatin1String(CatalogueFolder))) {
        installed_ = QCoreApplication::installTranslator(&translator_);
    }
    // Qt's texts in the language of the window's catalogue, not in the
    // first language of the locale: with "ja:fr" and no Japanese catalogue
    // of ours, a button in Japanese would sit under a message in French.
    if (installed_ && qtTranslator_.load(QLocale(translator_.language()), QStringLiteral("qtbase"),
                                         QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtInstalled_ = QCoreApplication::installTranslator(&qtTranslator_);
    }
}

WindowLanguage::~WindowLanguage()
{
    if (qtInstalled_) {
        QCoreApplication::removeTranslator(&qtTranslator_);
    }
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

QString WindowLanguage::Language() const
{
    return installed_ ? translator_.language() : QString();
}

} // namespace gapeaks
