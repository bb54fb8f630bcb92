// The window's catalogues are complete: every language has every message the
// window's code asks for, each translated, with its placeholders kept, so
// that no reader meets an English text or a "%1" in the middle of theirs.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString source;
    QStringList translations; // one, or one per plural form
    QStringList problems;     // the catalogue's own marks against it
};

struct Catalogue
{
    QString language;
    QMap<QString, Message> messages; // by context and source
    QString error;
};

Catalogue Read(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = path + ": " + file.errorString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("TS")) {
                catalogue.language = xml.attributes().value("language").toString();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                message = Message{};
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const QString type = xml.attributes().value("type").toString();
                if (!type.isEmpty()) {
                    message.problems << "type=\"" + type + "\"";
                }
                // Plural forms come as numerusform children, a plain
                // translation as the element's own text.
                message.translations << QString();
                text = &message.translations.back();
            } else if (name == QLatin1String("numerusform")) {
                if (text != nullptr && text->isEmpty() && message.translations.size() == 1) {
                    message.translations.clear();
                }
                message.translations << xml.readElementText();
                text = nullptr;
            }
        } else if (xml.isCharacters() && text != nullptr) {
            *text += xml.text();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("translation")) {
                text = nullptr;
            } else if (xml.name() == QLatin1String("message")) {
                catalogue.messages.insert(context + " | " + message.source, message);
            }
        }
    }
    if (xml.hasError()) {
        catalogue.error = path + ": " + xml.errorString();
    }
    return catalogue;
}

// The placeholders of a text, sorted: %1 to %99, %L1 and %n.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?(?:[1-9][0-9]?|n)"));
    QStringList found;
    for (auto match = placeholder.globalMatch(text); match.hasNext();) {
        found << match.next().captured();
    }
    found.sort();
    return found;
}

QString CataloguePath(const QString& language)
{
    return QStringLiteral(GAPEAKS_CATALOGUES) + "/gapeaks_" + language + ".ts";
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The messages that the window's code asks for, as lupdate finds
        // them there today.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString found = folder.filePath(QStringLiteral("found.ts"));
        QProcess lupdate;
        lupdate.start(QStringLiteral(GAPEAKS_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral(GAPEAKS_WINDOW_SOURCES),
                       QStringLiteral("-ts"), found});
        QVERIFY(lupdate.waitForFinished(60000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
        const Catalogue code = Read(found);
        QVERIFY2(code.error.isEmpty(), qPrintable(code.error));
        QVERIFY(!code.messages.isEmpty());
        codeMessages_ = code.messages.keys();
    }

    // A catalogue in the folder that the build does not know would never
    // reach the program.
    void everyCatalogueIsBuilt()
    {
        QStringList built;
        for (const QString& language :
             QStringLiteral(GAPEAKS_WINDOW_LANGUAGES).split(',', Qt::SkipEmptyParts)) {
            built << "gapeaks_" + language + ".ts";
        }
        built.sort();
        QCOMPARE(
            QDir(QStringLiteral(GAPEAKS_CATALOGUES)).entryList({"*.ts"}, QDir::Files, QDir::Name),
            built);
    }

    void catalogueIsComplete_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language :
             QStringLiteral(GAPEAKS_WINDOW_LANGUAGES).split(',', Qt::SkipEmptyParts)) {
            QTest::newRow(qPrintable(language)) << language;
        }
    }

    void catalogueIsComplete()
    {
        QFETCH(QString, language);
        const Catalogue catalogue = Read(CataloguePath(language));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        // The language QTranslator reports, and the file's name, agree.
        QCOMPARE(catalogue.language, language);
        // Every message of the code and no other: a message the code no
        // longer asks for is a translator's work gone stale.
        QCOMPARE(catalogue.messages.keys(), codeMessages_);

        for (const Message& message : catalogue.messages) {
            const QString where = language + ": \"" + message.source + "\"";
            QVERIFY2(message.problems.isEmpty(),
                     qPrintable(where + " is marked " + message.problems.join(' ')));
            QVERIFY2(!message.translations.isEmpty(), qPrintable(where + " has no translation"));
            for (const QString& translation : message.translations) {
                QVERIFY2(!translation.trimmed().isEmpty(),
                         qPrintable(where + " has an empty translation"));
                QVERIFY2(Placeholders(translation) == Placeholders(message.source),
                         qPrintable(where + " has the placeholders " +
                                    Placeholders(translation).join(' ') + " in \"" + translation +
                                    "\", not " + Placeholders(message.source).join(' ')));
            }
        }
    }

private:
    QStringList codeMessages_;
};

QTEST_GUILESS_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
