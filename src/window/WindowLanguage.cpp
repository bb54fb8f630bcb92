#include "WindowLanguage.h"

#include <QCoreApplication>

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
}

WindowLanguage::~WindowLanguage()
{
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

QString WindowLanguage::Language() const
{
    return installed_ ? translator_.language() : QString();
}

} // namespace gapeaks
