/*
 * Exercises the cSHAREDcDlgG layer, whose open, save and conversion routines take the caller's
 * variables by reference and write their results back into them. The OpenCall and SaveCall helpers
 * hold those variables with defaults and forward them, so each test changes only the options it
 * checks. A test queues an answer on the scripted host, runs the call, and then inspects both the
 * request the host saw and the variables afterwards. APIReturn and ExtendedError on the layer
 * report the outcome of the latest call.
 */
#include "dialogs/cSHAREDcDlgG.h"

#include "tests/core/SharedLogCapture.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {
const QChar nul(0);

// Expected buffers are spelled through withNuls; in the filter cases below, each bar or colon of
// the input sits where the expectation has a '0'.
QString nuls(const QString &text)
{
    return ScriptedDialogHost::withNuls(text);
}

ScriptedDialogHost &host()
{
    return ScriptedDialogHost::installed();
}

// One open call with the caller's variables.
struct OpenCall {
    QString Filename;
    QString FileTitle;
    int16_t FileMustExist = -1;
    int16_t Multiselect = 0;
    int16_t ReadOnly = 0;
    int16_t HideReadOnly = 0;
    QString Filter = QStringLiteral("All (*.*)| *.*");
    int32_t FilterIndex = 1;
    QString InitDir;
    int32_t flags = 0;
    int32_t hInstance = 0;

    // Passes the title "Pick" and fixed values for the other arguments, so only the fields above
    // vary between tests; the call writes its outputs back into those fields.
    int16_t run(cSHAREDcDlgG &layer)
    {
        return layer.VBGetOpenFileName2(Filename, FileTitle, FileMustExist, Multiselect, ReadOnly, HideReadOnly,
                                        Filter, FilterIndex, InitDir, QStringLiteral("Pick"), QString(), -1, flags,
                                        hInstance);
    }
};

struct SaveCall {
    QString Filename;
    QString FileTitle;
    int16_t OverwritePrompt = -1;
    QString Filter = QStringLiteral("All (*.*)| *.*");
    int32_t FilterIndex = 1;
    QString InitDir;
    int32_t flags = 0;

    int16_t run(cSHAREDcDlgG &layer)
    {
        // Works like OpenCall, with the title "Save" and hInstance fixed at 0.
        return layer.VBGetSaveFileName2(Filename, FileTitle, OverwritePrompt, Filter, FilterIndex, InitDir,
                                        QStringLiteral("Save"), QString(), -1, flags, 0);
    }
};
}

TEST(cSHAREDcDlgG, OpenRecordFlagsAndBuffersFollowTheOptions)
{
    // Each row gives the options, caller flags and hInstance, then the flags and buffer size the
    // request must carry. Must-exist gives 0x1000, and with multiselect 0x81200 and an
    // 8192-character buffer instead of 260. Read-only with hide-read-only gives 0x5, and the
    // caller's 0x800 is dropped. 0x40 survives only with a nonzero hInstance, and 0x20 is dropped.
    struct Case {
        int16_t mustExist, multi, readOnly, hideReadOnly;
        int32_t callerFlags, hInstance;
        int expectedFlags, expectedBuffer;
    } cases[] = {
        {-1, 0, 0, 0, 0, 0, 0x1000, 260},
        {-1, -1, 0, 0, 0, 0, 0x81200, 8192},
        {0, 0, -1, -1, 0x800, 0, 0x5, 260},
        {0, 0, 0, 0, 0x40, 0, 0, 260},
        {0, 0, 0, 0, 0x40, 5, 0x40, 260},
        {0, 0, 0, 0, 0x20, 0, 0, 260},
    };
    for (const Case &c : cases) {
        cSHAREDcDlgG layer;
        OpenCall call;
        call.FileMustExist = c.mustExist;
        call.Multiselect = c.multi;
        call.ReadOnly = c.readOnly;
        call.HideReadOnly = c.hideReadOnly;
        call.flags = c.callerFlags;
        call.hInstance = c.hInstance;
        host().cancelFileDialog([&](const FileDialogRequest &r) {
            EXPECT_EQ(r.kind, FileDialogRequest::Open);
            EXPECT_EQ(r.flags, c.expectedFlags) << "caller flags " << c.callerFlags;
            EXPECT_EQ(r.maxFile, c.expectedBuffer);
            // The bar-separated filter reaches the dialog NUL-separated and ended by two NULs.
            EXPECT_EQ(r.filter, nuls("All (*.*)0 *.*00"));
            EXPECT_EQ(r.filterIndex, 1);
            EXPECT_EQ(r.owner, nullptr);
            EXPECT_EQ(r.title, QStringLiteral("Pick"));
        });
        EXPECT_EQ(call.run(layer), 0);
    }
    // Nothing is left pending on the host after the loop, so every case reached its dialog.
    EXPECT_EQ(host().pending(), 0);
}

TEST(cSHAREDcDlgG, SaveRecordAlwaysHidesTheReadOnlyBox)
{
    // Save sets 0x4 whatever the prompt option, and the prompt adds 0x2.
    for (const auto &[overwrite, expected] : {std::pair<int16_t, int>{-1, 0x6}, {0, 0x4}}) {
        cSHAREDcDlgG layer;
        SaveCall call;
        call.OverwritePrompt = overwrite;
        host().cancelFileDialog([&](const FileDialogRequest &r) {
            EXPECT_EQ(r.kind, FileDialogRequest::Save);
            EXPECT_EQ(r.flags, expected);
            EXPECT_EQ(r.maxFile, 260);
        });
        call.run(layer);
    }
}

TEST(cSHAREDcDlgG, FilterBarsAndColonsBecomeNuls)
{
    // An empty filter still becomes a double NUL, and the spaces around a bar are kept.
    const struct {
        QString filter, expected;
    } cases[] = {
        {QStringLiteral("Text files: plain|*.txt"), nuls("Text files0 plain0*.txt00")},
        {QString(), nuls("00")},
        {QStringLiteral("*.RTF | *.RTF"), nuls("*.RTF 0 *.RTF00")},
    };
    for (const auto &c : cases) {
        cSHAREDcDlgG layer;
        OpenCall call;
        call.Filter = c.filter;
        host().cancelFileDialog([&](const FileDialogRequest &r) { EXPECT_EQ(r.filter, c.expected); });
        call.run(layer);
    }
}

TEST(cSHAREDcDlgG, ConfirmedOpenWritesTheChoiceBack)
{
    QTemporaryDir folder;
    TestFiles::put(folder.filePath("a.txt"), "a");
    cSHAREDcDlgG layer;
    OpenCall call;
    call.Filter = QStringLiteral("Text|*.txt|All (*.*)| *.*");
    call.FilterIndex = 2;
    call.InitDir = folder.path();
    call.ReadOnly = -1;
    host().chooseInFileDialog({}, {"a.txt"});
    EXPECT_EQ(call.run(layer), -1);
    // APIReturn holds 1 for a confirmed dialog, while the call itself returns -1.
    EXPECT_EQ(layer.APIReturn(), 1);
    EXPECT_EQ(call.Filename, folder.filePath("a.txt"));
    EXPECT_EQ(call.FileTitle, QStringLiteral("a.txt"));
    EXPECT_EQ(call.FilterIndex, 2);
    // Index 2 picked the second pair, and Filter is rewritten to that pair alone, without its
    // closing double NUL.
    EXPECT_EQ(call.Filter, nuls("All (*.*)0 *.*"));
    // 0x1000 comes from the must-exist default and 0x1 from ReadOnly.
    EXPECT_EQ(call.flags, 0x1001);
    EXPECT_EQ(call.ReadOnly, -1);
}

TEST(cSHAREDcDlgG, CancelClearsTheOutputs)
{
    cSHAREDcDlgG layer;
    OpenCall open;
    open.Filename = QStringLiteral("x.txt");
    open.FileTitle = QStringLiteral("x");
    open.flags = 0x800;
    // A cancelled open empties every text output, zeroes flags and sets FilterIndex to -1, whereas
    // the cancelled save below sets it to 0.
    host().cancelFileDialog();
    EXPECT_EQ(open.run(layer), 0);
    EXPECT_EQ(open.Filename, QString());
    EXPECT_EQ(open.FileTitle, QString());
    EXPECT_EQ(open.Filter, QString());
    EXPECT_EQ(open.flags, 0);
    EXPECT_EQ(open.FilterIndex, -1);
    EXPECT_EQ(layer.APIReturn(), 0);
    EXPECT_EQ(layer.ExtendedError(), 0);

    SaveCall save;
    save.Filename = QStringLiteral("x.txt");
    host().cancelFileDialog();
    EXPECT_EQ(save.run(layer), 0);
    EXPECT_EQ(save.Filename, QString());
    EXPECT_EQ(save.FilterIndex, 0);
}

TEST(cSHAREDcDlgG, FailedDialogKeepsItsExtendedErrorUntilTheNextCall)
{
    cSHAREDcDlgG layer;
    OpenCall call;
    // 300 typed characters overflow the 260-character buffer; must-exist is off, so the failure
    // comes from the buffer size alone.
    host().typeInFileDialog(QString(300, QLatin1Char('n')), [](const FileDialogRequest &r) {
        EXPECT_EQ(r.flags & FileDialogFlag::FileMustExist, 0);
    });
    call.FileMustExist = 0;
    EXPECT_EQ(call.run(layer), 0);
    // APIReturn is neither the cancel's 0 nor the confirmation's 1.
    EXPECT_NE(layer.APIReturn(), 0);
    EXPECT_NE(layer.APIReturn(), 1);
    EXPECT_EQ(layer.ExtendedError(), FileDialogError::BufferTooSmall);
    EXPECT_EQ(call.FilterIndex, -1);

    host().cancelFileDialog();
    call.run(layer);
    // The next call resets ExtendedError even though it only cancels.
    EXPECT_EQ(layer.ExtendedError(), 0);
}

TEST(cSHAREDcDlgG, MultiSelectReturnsTheWholeBuffer)
{
    QTemporaryDir folder;
    TestFiles::put(folder.filePath("a.txt"), "a");
    TestFiles::put(folder.filePath("b.txt"), "b");
    cSHAREDcDlgG layer;
    OpenCall call;
    call.Multiselect = -1;
    call.InitDir = folder.path();
    call.FileTitle = QStringLiteral("kept");
    host().chooseInFileDialog({}, {"a.txt", "b.txt"});
    ASSERT_EQ(call.run(layer), -1);
    const QString expected = folder.path() + nul + "a.txt" + nul + "b.txt" + nul + nul;
    // With multiselect, the whole 8192-character buffer comes back: the directory, a NUL, each
    // name followed by a NUL, a second NUL, then NUL padding. FileTitle is left as the caller set
    // it.
    EXPECT_EQ(call.Filename.size(), 8192);
    EXPECT_TRUE(call.Filename.startsWith(expected));
    EXPECT_EQ(call.Filename.mid(expected.size()), QString(8192 - expected.size(), nul));
    EXPECT_EQ(call.FileTitle, QStringLiteral("kept"));

    host().chooseInFileDialog({}, {"a.txt"});
    ASSERT_EQ(call.run(layer), -1);
    // A single pick in multiselect mode returns one full path followed by the double NUL.
    EXPECT_TRUE(call.Filename.startsWith(folder.filePath("a.txt") + nul + nul));
}

TEST(cSHAREDcDlgG, AStartNameLongerThanTheBufferIsLoggedAndNoDialogShows)
{
    SharedLogCapture log;
    cSHAREDcDlgG layer;
    OpenCall call;
    // 261 characters exceed the 260-character buffer by one. The call therefore logs error 5 under
    // its routine and module tag, shows no dialog, returns 0 and clears Filename.
    call.Filename = QString(261, QLatin1Char('x'));
    EXPECT_EQ(call.run(layer), 0);
    EXPECT_TRUE(host().requests().isEmpty());
    EXPECT_EQ(log.texts(),
              QStringList{"Invalid procedure call or argument (5) in VBGetOpenFileName2 of module clscDlgGC"});
    EXPECT_EQ(call.Filename, QString());
}

TEST(cSHAREDcDlgG, TheFormsWithoutTemplateClearTheCallersTemplateBit)
{
    cSHAREDcDlgG layer;
    QString name, title, filter;
    int16_t readOnly = 0;
    int32_t index = 1;
    int32_t flags = 0x840;
    // The forms without a trailing hInstance argument strip 0x40 from the request even though the
    // caller set it.
    host().cancelFileDialog([](const FileDialogRequest &r) { EXPECT_EQ(r.flags & 0x40, 0); });
    layer.VBGetOpenFileName(name, title, 0, 0, readOnly, 0, filter, index, {}, {}, {}, -1, flags);
    EXPECT_EQ(flags, 0);   // cleared first, then the cancel's 0

    flags = 0x40;
    host().cancelFileDialog([](const FileDialogRequest &r) { EXPECT_EQ(r.flags & 0x40, 0); });
    layer.VBGetSaveFileName(name, title, 0, filter, index, {}, {}, {}, -1, flags);
}

TEST(cSHAREDcDlgG, BytesAndTexts)
{
    cSHAREDcDlgG layer;
    QByteArray empty;
    QString arial = QStringLiteral("Arial");
    // Into an empty array the text is copied at its own length, and the string is left unchanged.
    layer.StrToBytes(empty, arial);
    EXPECT_EQ(empty, QByteArray("Arial"));
    EXPECT_EQ(arial, QStringLiteral("Arial"));

    QByteArray fixed(32, 'z');
    // Into a 32-byte array the text is NUL-padded to the array's size, and the string itself is
    // padded to match, so BytesToStr gives it back.
    layer.StrToBytes(fixed, arial);
    EXPECT_EQ(fixed, QByteArray("Arial") + QByteArray(27, '\0'));
    EXPECT_EQ(arial, QStringLiteral("Arial") + QString(27, nul));
    EXPECT_EQ(layer.BytesToStr(fixed), arial);

    QString longText(40, QLatin1Char('q'));
    QByteArray small(32, '\0');
    // Text longer than the array is cut to the array's 32 bytes.
    layer.StrToBytes(small, longText);
    EXPECT_EQ(small, QByteArray(32, 'q'));
}

TEST(cSHAREDcDlgG, ErrorNumbersOfTheCommonDialogs)
{
    cSHAREDcDlgG layer;
    // Both 5 and 1001 (0x3E9) come back as 0x80040000 plus the number.
    EXPECT_EQ(uint32_t(layer.COMError(5)), 0x80040005u);
    const QString exe = cSHAREDcDlgG::exeBaseName();
    try {
        // 1001 is raised in that combined form with the source ".CommonDialog", while 1000 stays
        // as it is, with the source ".VBError".
        layer.ErrRaise(1001);
        ADD_FAILURE() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(uint32_t(e.number()), 0x800403E9u);
        EXPECT_EQ(e.source(), exe + ".CommonDialog");
    }
    try {
        layer.ErrRaise(1000);
        ADD_FAILURE() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), 1000);
        EXPECT_EQ(e.source(), exe + ".VBError");
    }
    // VBGetFileTitle returns the part after the last slash, which is empty when the path ends in a
    // slash.
    EXPECT_EQ(layer.VBGetFileTitle(QStringLiteral("/docs/a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(layer.VBGetFileTitle(QStringLiteral("/docs/")), QString());
}
