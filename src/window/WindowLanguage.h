#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace gapeaks {

// The window's own texts in the user's language: the catalogue built into the
// program for the first of the locale's languages that has one, installed
// into the application for as long as this object lives. The fixed captions
// have no entry in any catalogue, and nothing on standard error goes through
// it, so those stay as they are in every language. Without a catalogue for
// any of the languages the texts stay English. Qt's own texts in the window
// (the message box's button) follow in the same language, from Qt's
// catalogues where they are installed (Debian: qt6-translations-l10n).
class WindowLanguage
{
public:
    // The system locale is the one the desktop gives: LANGUAGE, then LC_ALL,
    // LC_MESSAGES and LANG, as Qt reads them once per process.
    explicit WindowLanguage(const QLocale& locale = QLocale::system());
    ~WindowLanguage();

    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

    // The language of the catalogue in use ("ru", "zh_CN"), or empty when
    // none is.
    QString Language() const;

private:
    QTranslator translator_;
    QTranslator qtTranslator_;
    bool installed_ = false;
    bool qtInstalled_ = false;
};

} // namespace gapeaks
