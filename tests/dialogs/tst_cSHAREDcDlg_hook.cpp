/*
 * Drives the DialogHook message router of cSHAREDcDlgG and the window helpers of cSHAREDcDlg
 * against a fake window system that keeps windows as rectangles and records moves and message
 * results. The fixture makes the dialog the layer's event sink, so each message the hook receives
 * for window 77 reaches the handler the test has set in dlg.events. notify builds a notification
 * header with the given code on the stack and passes its address as the message's last argument.
 * Handler errors are expected to be logged as actions, not raised. CentreDialog and GetDialogSize
 * read and move rectangles only through the installed window system, which TearDown removes again.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "platform/seams/WindowSystem.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QWidget>

namespace {
// These are the standard Windows message numbers that the hook routes.
constexpr int32_t WM_DESTROY = 2, WM_NOTIFY = 0x4E, WM_INITDIALOG = 0x110, WM_COMMAND = 0x111;

// Windows as rectangles of the test's own; records the moves.
class FakeWindowSystem : public WindowSystem
{
public:
    // Rectangles are held as left, top, right and bottom. moveWindow turns a width and height into
    // the right and bottom edges.
    QMap<int32_t, Rect> rects;
    QMap<int32_t, int32_t> parents;
    QMap<int32_t, intptr_t> results;
    std::optional<Rect> work;
    int32_t screenWidth = 0, screenHeight = 0;

    // An unknown window reports failure together with an empty rectangle.
    bool windowRect(int32_t window, Rect &rect) override
    {
        rect = rects.value(window);
        return rects.contains(window);
    }
    int32_t parent(int32_t window) override { return parents.value(window); }
    bool moveWindow(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        if (!rects.contains(window))
            return false;
        rects[window] = {x, y, x + width, y + height};
        return true;
    }
    bool workArea(Rect &rect) override
    {
        rect = work.value_or(Rect{});
        return work.has_value();
    }
    void screenSize(int32_t &width, int32_t &height) override
    {
        width = screenWidth;
        height = screenHeight;
    }
    void setMessageResult(int32_t window, intptr_t result) override { results[window] = result; }
    // -99 marks a window for which no result was stored.
    intptr_t messageResult(int32_t window) override { return results.value(window, -99); }
};

class DialogHookAndWindows : public CapturedActions
{
protected:
    void SetUp() override
    {
        CapturedActions::SetUp();
        WindowSystem::install(&windows);
        layer.setEventSink(&dlg);
    }
    void TearDown() override
    {
        WindowSystem::install(nullptr);
        CapturedActions::TearDown();
    }

    Variant notify(int32_t code)
    {
        // The code goes in the header's third field, and the first two stay 0.
        const cSHAREDcDlgG::NotifyHeader header{0, 0, code};
        return layer.DialogHook(hDlg, WM_NOTIFY, 0, reinterpret_cast<intptr_t>(&header));
    }

    static constexpr int32_t hDlg = 77;
    FakeWindowSystem windows;
    cSHAREDcDlg dlg;
    cSHAREDcDlgG layer;
    QStringList raised;
};
}

TEST_F(DialogHookAndWindows, WithoutASinkNothingIsRouted)
{
    dlg.events.InitDialog = [&](int32_t) { raised << QStringLiteral("InitDialog"); };
    dlg.events.DialogOK = [&](int16_t &) { raised << QStringLiteral("DialogOK"); };
    // With the sink removed, the handlers set on dlg are never reached, the hook returns empty for
    // every message and no message result is stored.
    layer.setEventSink(nullptr);
    EXPECT_TRUE(layer.DialogHook(hDlg, WM_INITDIALOG, 0, 0).isEmpty());
    EXPECT_TRUE(notify(-606).isEmpty());
    EXPECT_TRUE(raised.isEmpty());
    EXPECT_TRUE(windows.results.isEmpty());
}

TEST_F(DialogHookAndWindows, MessagesReachTheirEvents)
{
    dlg.events.InitDialog = [&](int32_t h) { raised << QStringLiteral("InitDialog %1").arg(h); };
    dlg.events.DialogClose = [&] { raised << QStringLiteral("DialogClose"); };
    dlg.events.WMCommand = [&](int32_t h, intptr_t &w, intptr_t &l) {
        raised << QStringLiteral("WMCommand %1 %2 %3").arg(h).arg(w).arg(l);
    };
    dlg.events.FileChange = [&](int32_t) { raised << QStringLiteral("FileChange"); };
    dlg.events.FolderChange = [&](int32_t) { raised << QStringLiteral("FolderChange"); };
    dlg.events.TypeChange = [&](int32_t) { raised << QStringLiteral("TypeChange"); };

    // WM_INITDIALOG returns a Long. WM_COMMAND and WM_DESTROY return empty while still raising
    // WMCommand and DialogClose.
    EXPECT_EQ(layer.DialogHook(hDlg, WM_INITDIALOG, 0, 0).type(), Variant::Type::Long);
    EXPECT_TRUE(layer.DialogHook(hDlg, WM_COMMAND, 1001, 1002).isEmpty());
    EXPECT_TRUE(layer.DialogHook(hDlg, WM_DESTROY, 0, 0).isEmpty());
    // Codes -602, -603 and -607 raise FileChange, FolderChange and TypeChange in that order, and
    // each returns Long 0.
    for (const int32_t code : {-602, -603, -607}) {
        const Variant result = notify(code);
        EXPECT_EQ(result.type(), Variant::Type::Long) << code;
        EXPECT_EQ(result.toLong(), 0) << code;
    }
    // These codes, and the unrouted message 0x113, raise nothing and return empty.
    for (const int32_t code : {-604, -605, 0})
        EXPECT_TRUE(notify(code).isEmpty()) << code;
    EXPECT_TRUE(layer.DialogHook(hDlg, 0x113, 0, 0).isEmpty());
    EXPECT_EQ(raised, (QStringList{QStringLiteral("InitDialog 77"), QStringLiteral("WMCommand 77 1001 1002"),
                                   QStringLiteral("DialogClose"), QStringLiteral("FileChange"),
                                   QStringLiteral("FolderChange"), QStringLiteral("TypeChange")}));
}

TEST_F(DialogHookAndWindows, AConfirmIsVetoedThroughTheMessageResult)
{
    // With no DialogOK handler, a confirm returns empty and stores 0 as the window's message
    // result.
    EXPECT_TRUE(notify(-606).isEmpty());
    EXPECT_EQ(windows.results.value(hDlg), 0);

    // Setting bCancel to -1 turns the confirm into a veto: the hook returns Integer 1 and stores 1
    // as the message result.
    dlg.events.DialogOK = [](int16_t &bCancel) { bCancel = -1; };
    const Variant vetoed = notify(-606);
    EXPECT_EQ(vetoed.type(), Variant::Type::Integer);
    EXPECT_EQ(vetoed.toInteger(), 1);
    EXPECT_EQ(windows.results.value(hDlg), 1);
}

TEST_F(DialogHookAndWindows, HandlerErrorsAreLoggedWhereTheyArise)
{
    dlg.events.InitDialog = [](int32_t) { throw VbError(VbErr::TypeMismatch); };
    dlg.events.WMCommand = [](int32_t, intptr_t &, intptr_t &) { throw VbError(VbErr::Overflow); };
    dlg.events.DialogOK = [](int16_t &bCancel) {
        bCancel = -1;
        throw VbError(VbErr::InvalidProcedureCall);
    };
    // InitDialog still returns Long 0 after its handler throws. The confirm below is still vetoed
    // because bCancel was set before the throw.
    EXPECT_EQ(layer.DialogHook(hDlg, WM_INITDIALOG, 0, 0).toLong(), 0);
    EXPECT_TRUE(layer.DialogHook(hDlg, WM_COMMAND, 0, 0).isEmpty());
    EXPECT_EQ(notify(-606).toInteger(), 1);
    // A notification without its header is logged and routes nothing.
    EXPECT_TRUE(layer.DialogHook(hDlg, WM_NOTIFY, 0, 0).isEmpty());
    // Each error is logged once with the routine where it arose: InitDialog in clscDlg, the
    // WMCommand failure under DialogHook in clscDlgGC, the DialogOK failure under ConfirmOK, and
    // the missing header under DialogHook.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], (CapturedAction{QStringLiteral("Type mismatch (13)"), QStringLiteral("InitDialog"),
                                          QStringLiteral("clscDlg")}));
    EXPECT_EQ(actions[1], (CapturedAction{QStringLiteral("Overflow (6)"), QStringLiteral("DialogHook"),
                                          QStringLiteral("clscDlgGC")}));
    EXPECT_EQ(actions[2].routine, QStringLiteral("ConfirmOK"));
    EXPECT_EQ(actions[3].routine, QStringLiteral("DialogHook"));
}

TEST_F(DialogHookAndWindows, WMCommandHandsBackTheHandlersChanges)
{
    dlg.events.WMCommand = [](int32_t, intptr_t &w, intptr_t &l) {
        w = 5;
        // A value above 32 bits shows that the parameters come back at full pointer width.
        l = intptr_t(1) << 40;
    };
    intptr_t w = 0, l = 0;
    dlg.WMCommand(hDlg, w, l);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(l, intptr_t(1) << 40);
}

TEST_F(DialogHookAndWindows, CentreDialogCentresOnTheTargetOrTheWorkArea)
{
    QWidget form;
    // The form's native window id is its key in the fake's rectangle map.
    const int32_t formId = int32_t(form.winId());
    ASSERT_NE(formId, hDlg);
    const struct {
        WindowSystem::Rect dialog;
        bool toForm;
        WindowSystem::Rect target;
        std::optional<WindowSystem::Rect> work;
        WindowSystem::Rect expected;
    } cases[] = {
        {{10, 10, 410, 310}, true, {100, 100, 900, 700}, {}, {300, 250, 700, 550}},
        {{10, 10, 410, 310}, false, {}, WindowSystem::Rect{0, 0, 1920, 1040}, {760, 370, 1160, 670}},
        // An odd difference is halved towards 0.
        {{0, 0, 401, 300}, true, {0, 0, 1000, 800}, {}, {299, 250, 700, 550}},
        // A target wholly left of or above the screen moves nothing.
        {{10, 10, 410, 310}, true, {-900, 100, 0, 700}, {}, {10, 10, 410, 310}},
        {{10, 10, 410, 310}, true, {100, -700, 900, 0}, {}, {10, 10, 410, 310}},
    };
    // In the first case the 400 by 300 dialog goes into the 800 by 600 target at 100 + (800 - 400)
    // / 2 = 300 and 100 + (600 - 300) / 2 = 250. With no target, the 1920 by 1040 work area gives
    // (1920 - 400) / 2 = 760 and (1040 - 300) / 2 = 370. The odd case gives (1000 - 401) / 2 =
    // 299.
    for (const auto &c : cases) {
        // The rectangles are reset for each case, because CentreDialog moves the dialog's entry in
        // place.
        windows.rects = {{hDlg, c.dialog}, {formId, c.target}};
        windows.work = c.work;
        dlg.CentreDialog(hDlg, c.toForm ? &form : nullptr);
        EXPECT_EQ(windows.rects[hDlg], c.expected) << "to " << c.target.left << "," << c.target.top;
    }
    // Only the case without a target logs that it had none.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].routine, QStringLiteral("CentreDialog"));

    // Without a work area the screen's size counts.
    windows.rects = {{hDlg, {10, 10, 410, 310}}};
    windows.work.reset();
    windows.screenWidth = 1000;
    windows.screenHeight = 600;
    // With a 1000 by 600 screen the dialog lands at (1000 - 400) / 2 = 300 and (600 - 300) / 2 =
    // 150.
    dlg.CentreDialog(hDlg, nullptr);
    EXPECT_EQ(windows.rects[hDlg], (WindowSystem::Rect{300, 150, 700, 450}));
}

TEST_F(DialogHookAndWindows, GetDialogSizeMeasuresTheFileDialogsParent)
{
    constexpr int32_t page = 78;
    // Window 78 is a child of the dialog, as a file dialog's inner page would be.
    windows.rects = {{hDlg, {10, 20, 410, 320}}, {page, {15, 40, 200, 100}}};
    windows.parents = {{page, hDlg}};
    int32_t l = -1, t = -1, w = -1, h = -1;
    // The dialog's own window measures 410 - 10 = 400 wide and 320 - 20 = 300 high. An unknown
    // window gives zeros throughout.
    dlg.GetDialogSize(hDlg, l, t, w, h);
    EXPECT_EQ((std::array{l, t, w, h}), (std::array{10, 20, 400, 300}));
    dlg.GetDialogSize(5, l, t, w, h);
    EXPECT_EQ((std::array{l, t, w, h}), (std::array{0, 0, 0, 0}));

    // A cancelled ShowOpen is enough to make later GetDialogSize calls on the page measure its
    // parent instead.
    ScriptedDialogHost::installed().cancelFileDialog();
    dlg.ShowOpen();
    dlg.GetDialogSize(page, l, t, w, h);
    EXPECT_EQ((std::array{l, t, w, h}), (std::array{10, 20, 400, 300}));
    // Placing the help window leaves that as it is; a help call ends it.
    dlg.SetHelpPosition(1, 2, 3, 4, 1);
    dlg.GetDialogSize(page, l, t, w, h);
    EXPECT_EQ(w, 400);
    dlg.setHelpCommand(2);
    dlg.ShowHelp();
    dlg.GetDialogSize(page, l, t, w, h);
    // After the help call the page is measured itself: 200 - 15 = 185 wide by 100 - 40 = 60 high.
    EXPECT_EQ((std::array{l, t, w, h}), (std::array{15, 40, 185, 60}));
}
