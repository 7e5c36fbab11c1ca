/*
 * Checks the cSHAREDcDlg wrapper against a scripted dialog host: most tests queue a canned answer
 * on the host before calling a Show method, and the answer's callback inspects the request record
 * the wrapper built. The tests cover default property values, how options turn into request flags,
 * how cancels and failures become raised errors, the shared font object and the splitting of a
 * multi-file selection.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>

namespace {
ScriptedDialogHost &host()
{
    return ScriptedDialogHost::installed();
}
}

TEST(cSHAREDcDlg, NewInstanceStartsEmptyWithFilterOne)
{
    cSHAREDcDlg dlg;
    // A fresh wrapper starts at filter index 1, not 0, and takes its font name from the
    // application font.
    EXPECT_EQ(dlg.FilterIndex(), 1);
    EXPECT_EQ(dlg.CancelError(), 0);
    EXPECT_EQ(dlg.flags(), 0);
    EXPECT_EQ(dlg.hWnd(), 0);
    EXPECT_EQ(dlg.Filename(), QString());
    EXPECT_EQ(dlg.Fontname(), QApplication::font().family());
}

TEST(cSHAREDcDlg, ShowOpenAndShowSaveHandOnTheirOptions)
{
    // Each row gives the options set, whether to save, then the flags and filter index the request
    // must carry and the wrapper's own flags seen from inside the dialog. Open with 0x1205 gains
    // 0x80000, while save with the same flags sends only 0x4. 0x40 survives only with a nonzero
    // hInstance, and open lifts filter index 0 to 1 while save keeps 0.
    const struct {
        int32_t flags, hInstance, filterIndex;
        bool save;
        int recordFlags, recordIndex, flagsBeforeDialog;
    } cases[] = {
        {0x1205, 0, 1, false, 0x81205, 1, 0x1205},
        {0x1205, 0, 1, true, 0x4, 1, 0x1205},
        {0x40, 0, 0, false, 0, 1, 0},
        {0x40, 1, 3, false, 0x40, 3, 0x40},
        {0x40, 0, 0, true, 0x4, 0, 0},
    };
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFlags(c.flags);
        dlg.sethInstance(c.hInstance);
        dlg.setFilterIndex(c.filterIndex);
        int32_t seenFlags = -1;
        host().cancelFileDialog([&](const FileDialogRequest &r) {
            EXPECT_EQ(r.flags, c.recordFlags) << "flags " << c.flags << (c.save ? " save" : " open");
            EXPECT_EQ(r.filterIndex, c.recordIndex);
            // Read while the dialog is up, to show that the wrapper's flags are not yet rewritten
            // when the request goes out.
            seenFlags = dlg.flags();
        });
        c.save ? dlg.ShowSave() : dlg.ShowOpen();
        EXPECT_EQ(seenFlags, c.flagsBeforeDialog);
    }
}

TEST(cSHAREDcDlg, CancelRaisesOnlyWhenAskedTo)
{
    cSHAREDcDlg dlg;
    dlg.setFilename(QStringLiteral("a.txt"));
    // Without CancelError a cancel raises nothing but still empties Filename.
    host().cancelFileDialog();
    EXPECT_FALSE(raisedBy([&] { dlg.ShowOpen(); }));
    EXPECT_EQ(dlg.Filename(), QString());

    dlg.setCancelError(-1);
    const QString exe = cSHAREDcDlgG::exeBaseName();
    for (const bool save : {false, true}) {
        host().cancelFileDialog();
        const auto error = raisedBy([&] { save ? dlg.ShowSave() : dlg.ShowOpen(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), 20001);
        EXPECT_EQ(error->description(), QStringLiteral("User selected cancel."));
        // The two Show methods name different sources: ShowSave gives its own routine name,
        // ShowOpen gives the executable's base name plus ".cSHAREDcDlg".
        EXPECT_EQ(error->source(), save ? QStringLiteral("ShowSave") : exe + ".cSHAREDcDlg");
    }
}

TEST(cSHAREDcDlg, FailedDialogRaisesItsExtendedError)
{
    // Extended error 0x3003 must come out as error 13451, and no extended error as 13450, from
    // both Show methods.
    for (const auto &[extended, number] : {std::pair{0x3003, 13451}, {0, 13450}}) {
        cSHAREDcDlg dlg;
        host().failFileDialog(extended);
        const auto error = raisedBy([&] { dlg.ShowOpen(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), number);
        host().failFileDialog(extended);
        const auto saveError = raisedBy([&] { dlg.ShowSave(); });
        ASSERT_TRUE(saveError);
        EXPECT_EQ(saveError->number(), number);
        EXPECT_EQ(saveError->source(), QStringLiteral("ShowSave"));
    }
}

TEST(cSHAREDcDlg, FontPropertiesWorkOnTheSharedFont)
{
    cSHAREDcDlg dlg;
    dlg.Font()->setPointSizeF(10.5);
    // 10.5 points reads back as 10 and 11.5 as 12, so halves go to the even neighbour.
    EXPECT_EQ(dlg.FontSize(), 10);
    dlg.Font()->setPointSizeF(11.5);
    EXPECT_EQ(dlg.FontSize(), 12);
    dlg.setFontSize(12);
    EXPECT_EQ(dlg.FontSize(), 12);

    // setFont keeps the caller's object itself, so setFontBold changes it in place and the caller
    // sees the change.
    auto callers = std::make_shared<QFont>();
    callers->setBold(false);
    dlg.setFont(callers);
    dlg.setFontBold(-1);
    EXPECT_TRUE(callers->bold());
    EXPECT_EQ(dlg.FontBold(), -1);
}

TEST(cSHAREDcDlg, ParseMultiFileNameSplitsTheSelection)
{
    const QChar nul(0);
    // A multi-file selection: the directory, a NUL, each name followed by a NUL, a closing double
    // NUL, then padding that must be ignored.
    const QString several = QStringLiteral("/docs") + nul + "a.txt" + nul + "b.txt" + nul + nul + QString(20, nul);
    // With a nonempty dir the directory entry stays in the list and dir is untouched; with an
    // empty dir it moves into dir instead. A name without NULs is split at its last slash even
    // over a nonempty dir, "/a.txt" is not split, and an empty name yields one empty entry.
    const struct {
        QString filename, dirBefore;
        QStringList files;
        QString dirAfter;
    } cases[] = {
        {several, "/start", {"/docs", "a.txt", "b.txt"}, "/start"},
        {several, "", {"a.txt", "b.txt"}, "/docs"},
        {QStringLiteral("/docs/a.txt") + nul + nul + QString(8, nul), "/start", {"/docs/a.txt"}, "/start"},
        {"/docs/a.txt", "/start", {"a.txt"}, "/docs"},
        {"a.txt", "/start", {"a.txt"}, ""},
        {"/a.txt", "/start", {"/a.txt"}, ""},
        {"", "/start", {""}, ""},
    };
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFilename(c.filename);
        QString dir = c.dirBefore;
        QStringList files;
        int32_t count = 0;
        dlg.ParseMultiFileName(dir, files, count);
        EXPECT_EQ(count, c.files.size()) << c.filename.toStdString();
        // The list is checked from index 1, so element 0 is not part of the result, and count
        // equals the number of names after it.
        EXPECT_EQ(files.mid(1), c.files) << c.filename.toStdString();
        EXPECT_EQ(dir, c.dirAfter) << c.filename.toStdString();
    }
}
