// The window's own texts follow the desktop's language, from the catalogues
// built into the program, while the fixed captions stay the same in every
// language. The system locale is read once per process, so each locale runs
// the probe (LanguageProbe.cpp) in a process of its own.
#include "OffscreenTestMain.h"
#include "ProbeProcess.h"

#include <QMultiMap>
#include <QObject>
#include <QStringList>
#include <QTest>

class WindowLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void textsFollowTheDesktopsLanguage_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("timers");
        QTest::addColumn<QString>("ok");

        const QString digits = QStringLiteral(" 4294967295");
        const auto row = [&](const char* name, const QStringList& environment, const char* language,
                             const char* seed, const char* timers, const char* ok = "OK") {
            QTest::newRow(name) << environment << QString::fromUtf8(language)
                                << QString::fromUtf8(seed) + digits << QString::fromUtf8(timers)
                                << QString::fromUtf8(ok);
        };
        row("English", {"LANG=en_US.UTF-8"}, "en", "seed", "Not enough timers available");
        row("Russian", {"LANG=ru_RU.UTF-8"}, "ru", "Зерно", "Не хватает таймеров");
        row("German, LC_ALL", {"LC_ALL=de_DE.UTF-8"}, "de", "Seed",
            "Nicht genügend Timer verfügbar");
        row("Spanish", {"LANG=es_ES.UTF-8"}, "es", "Semilla", "No hay suficientes temporizadores",
            "Aceptar");
        row("French of Canada", {"LANG=fr_CA.UTF-8"}, "fr", "Graine",
            "Pas assez de minuteurs disponibles");
        row("Portuguese of Brazil", {"LANG=pt_BR.UTF-8"}, "pt", "Semente",
            "Não há temporizadores suficientes");
        row("Chinese, simplified", {"LANG=zh_CN.UTF-8"}, "zh_CN", "种子", "可用的计时器不足",
            "确定");
        // LANGUAGE comes before the locale, and its list is tried in order.
        row("LANGUAGE over LANG", {"LANG=de_DE.UTF-8", "LANGUAGE=ru"}, "ru", "Зерно",
            "Не хватает таймеров");
        row("LANGUAGE list", {"LANG=en_US.UTF-8", "LANGUAGE=ja:es_MX:fr"}, "es", "Semilla",
            "No hay suficientes temporizadores", "Aceptar");
        // No catalogue for any of them: English.
        row("Japanese", {"LANG=ja_JP.UTF-8"}, "", "seed", "Not enough timers available");
        row("C", {"LC_ALL=C"}, "", "seed", "Not enough timers available");
        // Qt has its own words in Traditional Chinese, the window none.
        row("Chinese, traditional", {"LANG=zh_TW.UTF-8"}, "", "seed",
            "Not enough timers available");
    }

    void textsFollowTheDesktopsLanguage()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, language);
        QFETCH(QString, seed);
        QFETCH(QString, timers);
        QFETCH(QString, ok);

        QString problem;
        const QMultiMap<QString, QString> shown =
            RunProbe(QStringLiteral(GAPEAKS_LANGUAGE_PROBE), {},
                     {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}, environment, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(shown.values("language"), QStringList{language});

        // Translated: what hovering either chart shows, the description to
        // screen readers, the variant's settings as typed, and the message.
        QCOMPARE(shown.values("tooltip"), (QStringList{seed, seed}));
        QCOMPARE(shown.values("description"), QStringList{seed});
        const QString comma = language == "zh_CN" ? QStringLiteral("，") : QStringLiteral(", ");
        QCOMPARE(shown.values("variant"), QStringList{seed + comma + "population-size 30"});
        QCOMPARE(shown.values("error"), QStringList{timers});
        // Qt's own button in the same language (most keep "OK"), and never
        // in a language the window's texts are not in.
        QCOMPARE(shown.values("OK"), QStringList{ok});

        // Fixed in every language. QMultiMap lists a key's values newest
        // first: after the refused timer, after START, before it.
        QCOMPARE(shown.values("title"), QStringList{"Form1"});
        QCOMPARE(shown.values("Chart1"), QStringList{"Begin"});
        QCOMPARE(shown.values("Chart2"), QStringList{"Finish"});
        QCOMPARE(shown.values("Label1"), QStringList{"Эпоха"});
        QCOMPARE(shown.values("Label4"), QStringList{"maximum"});
        QCOMPARE(shown.values("Button1"), (QStringList{"START", "Pause", "START"}));
    }
};

GAPEAKS_OFFSCREEN_TEST_MAIN(WindowLanguageTest)
#include "WindowLanguageTest.moc"
