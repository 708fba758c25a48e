#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// The README and the guides in docs/: every relative link and picture names a file that is there,
// and every #anchor a heading of the file it points into, so that a guide moved or renamed leaves
// no dead link behind.
namespace {

// The text outside fenced code, where links and headings are what they look like.
QStringList prose(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool fenced = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.trimmed().startsWith("```")) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            lines << line;
    }
    return lines;
}

// A heading's anchor as GitHub makes it: lower case, spaces to hyphens, other punctuation gone.
QSet<QString> anchors(const QString &path)
{
    QSet<QString> found;
    for (const QString &line : prose(path)) {
        const QRegularExpressionMatch heading = QRegularExpression("^#+\\s+(.*)$").match(line);
        if (!heading.hasMatch())
            continue;
        QString slug;
        for (const QChar c : heading.captured(1).trimmed().toLower()) {
            if (c.isLetterOrNumber() || c == '-' || c == '_')
                slug += c;
            else if (c == ' ')
                slug += '-';
        }
        found << slug;
    }
    return found;
}

} // namespace

class TestDocs : public QObject
{
    Q_OBJECT

private slots:
    void linksHold_data();
    void linksHold();
};

void TestDocs::linksHold_data()
{
    QTest::addColumn<QString>("path");
    const QDir source(PLUMBO_SOURCE_DIR);
    QTest::newRow("README.md") << source.filePath("README.md");
    const QStringList guides
        = QDir(source.filePath("docs")).entryList({ "*.md" }, QDir::Files, QDir::Name);
    QVERIFY(!guides.isEmpty());
    for (const QString &guide : guides)
        QTest::newRow(qPrintable("docs/" + guide)) << source.filePath("docs/" + guide);
}

void TestDocs::linksHold()
{
    QFETCH(QString, path);
    const QDir here = QFileInfo(path).dir();
    const QRegularExpression link("\\]\\(([^)\\s]+)\\)");
    QStringList dead;
    int checked = 0;
    for (const QString &line : prose(path)) {
        for (QRegularExpressionMatchIterator i = link.globalMatch(line); i.hasNext();) {
            const QString target = i.next().captured(1);
            if (QRegularExpression("^[a-z]+:").match(target).hasMatch())
                continue; // a web address, not a file of ours
            ++checked;
            const QString file = target.section('#', 0, 0);
            const QString anchor = target.section('#', 1);
            const QString named = file.isEmpty() ? path : here.filePath(file);
            if (!QFileInfo::exists(named))
                dead << target + " (no such file)";
            else if (!anchor.isEmpty() && !anchors(named).contains(anchor))
                dead << target + " (no such heading)";
        }
    }
    qInfo("%d links to files of ours", checked);
    QVERIFY2(dead.isEmpty(), qPrintable(dead.join("; ")));
}

PLUMBO_TEST(QTEST_GUILESS_MAIN, TestDocs)
#include "tst_docs.moc"
