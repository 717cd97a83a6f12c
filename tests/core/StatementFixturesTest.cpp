// Every statement file under tests/fixtures/statements reads to the lines (or the error) its
// ".expected" manifest lists.
#include "StatementTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tobaru;

TEST(StatementFixturesTest, EachFileReadsAsItsManifestSays)
{
    // TOBARU_FIXTURES_DIR is a string-literal macro joined to "/statements". Manifests are listed
    // in name order, so the cases run in a stable order.
    const QDir dir(QStringLiteral(TOBARU_FIXTURES_DIR "/statements"));
    const QStringList manifests = dir.entryList({QStringLiteral("*.expected")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(manifests.isEmpty());
    // An ASSERT inside the loop ends the whole test at the first manifest that cannot be opened or
    // whose file has no known format.
    for (const QString& manifest : manifests) {
        // The statement file is the manifest name without ".expected": a.csv.expected names a.csv,
        // whose suffix csv picks the import format.
        const QString name = manifest.chopped(QStringLiteral(".expected").size());
        SCOPED_TRACE(name.toStdString());
        QFile expectedFile(dir.filePath(manifest));
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
        QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n');
        // Blank lines, including the empty last piece after a trailing newline, are dropped before
        // the comparison.
        expected.removeAll(QString());

        const std::optional<ImportFormat> format = importFormat(QFileInfo(name).suffix());
        ASSERT_TRUE(format.has_value());
        const QByteArray data = StatementImporter::read(dir.filePath(name));
        EXPECT_EQ(parseToManifest(data, *format), normalizedManifest(expected));
    }
}
