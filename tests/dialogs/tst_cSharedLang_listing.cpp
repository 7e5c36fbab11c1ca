#include "dialogs/cSharedLang.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// The engine takes its languages from the file utilities' listing of its folder: files only, the
// extension test of the listing, in the listing's name order, the template left out.
TEST(LangListing, LanguagesAreTheListedTextFiles)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath(QStringLiteral("Languages"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.txt")));
    TestFiles::put(folder + QStringLiteral("/zulu.txt"), "Zulu\r\n");
    TestFiles::put(folder + QStringLiteral("/Alpha.TXT"), "# a comment\nAlpha\n");
    TestFiles::put(folder + QStringLiteral("/TEMPLATE.txt"), "Template\r\n");
    TestFiles::put(folder + QStringLiteral("/short.tx"), "Short\r\n");   // "tx" lies inside ".txt"
    TestFiles::put(folder + QStringLiteral("/notes.md"), "Notes\r\n");

    cSharedLang lang;
    lang.OverrideLanguagePath(base.path());
    lang.LoadAllLanguages();
    ASSERT_EQ(lang.LanguageCount(), 3);
    EXPECT_EQ(lang.LanguageTitle(1), QStringLiteral("Alpha"));
    EXPECT_EQ(lang.LanguageTitle(2), QStringLiteral("Short"));
    EXPECT_EQ(lang.LanguageTitle(3), QStringLiteral("Zulu"));

    // A folder that is gone lists nothing.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    lang.LoadAllLanguages();
    EXPECT_EQ(lang.LanguageCount(), 0);
}
