/*
 * Exercises the shared graphics helpers returned by gSharedGraphicsAPI(): window-update locking,
 * window metrics in a form's scale units, menu and window heights, dropdown sizing, rotation of
 * points, pictures and text, raster blits, top-most toggling, point mapping and screen capture.
 * Metric tests use a Form whose MetricStyle reports pixel sizes the test chooses, so each expected
 * value can be worked out by hand from pixels and the scale mode set through ScaleUnits. Picture
 * tests write PictureBox canvases directly with paintHalves and read results back pixel by pixel,
 * using inkOf to find drawn text. Several expectations assume a 96 dpi screen, where a pixel is 15
 * twips or 0.75 points.
 */
#include "editor/cSharedGraphicsAPI.h"

#include "platform/forms/PictureBox.h"
#include "platform/forms/ScaleUnits.h"
#include "platform/runtime/VbError.h"

#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {
// A style whose window parts have the sizes a test asks for, in pixels.
class MetricStyle : public QProxyStyle
{
public:
    // Pixel sizes that tests overwrite before calling the API; each metric the API returns is
    // expected to follow from these fields.
    int scrollBar = 16;
    int title = 20;
    int frame = 4;

    // Only the three metrics the tests vary are overridden; all others come from the base style,
    // so unrelated layout stays as it is.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent: return scrollBar;
        case PM_TitleBarHeight: return title;
        case PM_MdiSubWindowFrameWidth: return frame;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// A form in the given scale mode drawn with a style of chosen metrics.
struct Form {
    explicit Form(ScaleUnits::Mode mode = ScaleUnits::Twips)
        : style(new MetricStyle)
    {
        // setStyle does not pass ownership, so the unique_ptr keeps the style alive; since style
        // is declared before widget, widget is destroyed first and never refers to a freed style.
        widget.setStyle(style.get());
        ScaleUnits::setScaleMode(&widget, mode);
    }
    std::unique_ptr<MetricStyle> style;
    QWidget widget;
};

double twipsPerPixel(const QWidget *widget)
{
    // 1440 twips an inch over the logical dpi: 15 at 96 dpi.
    return 1440.0 / widget->logicalDpiY();
}

// A box filled with one colour, its right half with another.
void paintHalves(PictureBox &box, QColor left, QColor right)
{
    // Writing into the canvas reference changes the box's picture with no painter; for a width of
    // 10, columns 0 to 4 keep the left colour and 5 to 9 get the right.
    QImage &canvas = box.canvas();
    canvas.fill(left);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = canvas.width() / 2; x < canvas.width(); ++x)
            canvas.setPixelColor(x, y, right);
}

// The bounding rectangle of the pixels that differ from the background.
QRect inkOf(const QImage &image, QColor background)
{
    // Starts null; uniting a null rect with a 1x1 rect yields that rect, so the result stays empty
    // only when every pixel matches the background.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}
}

TEST(cSharedGraphicsAPITest, LockWindowUpdateFreezesOneWindowUntilReleased)
{
    // Counts paint events so the test can tell whether an update() reached the widget while it was
    // locked.
    struct PaintCounter : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    PaintCounter box;
    QWidget other;
    box.resize(100, 50);
    box.show();
    QApplication::processEvents();
    cSharedGraphicsAPI &api = gSharedGraphicsAPI();

    // Only one window holds the lock at a time: with box locked, locking other leaves its updates
    // enabled.
    api.LockWindowUpdate(&box);
    api.LockWindowUpdate(&other);   // a second lock does nothing
    EXPECT_FALSE(box.updatesEnabled());
    EXPECT_TRUE(other.updatesEnabled());
    const int paintsBefore = box.paints;
    box.update();
    QApplication::processEvents();
    EXPECT_EQ(box.paints, paintsBefore);

    // A null window releases the lock; updates are enabled again and the update requested while
    // locked is painted once events are processed.
    api.LockWindowUpdate(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(box.updatesEnabled());
    EXPECT_GT(box.paints, paintsBefore);
    // Released, the lock can be taken by another window.
    api.LockWindowUpdate(&other);
    EXPECT_FALSE(other.updatesEnabled());
    api.LockWindowUpdate(nullptr);
    EXPECT_TRUE(other.updatesEnabled());
}

TEST(cSharedGraphicsAPITest, MetricsAreInTheFormsUnitsRoundedHalvesToEven)
{
    // At 0.75 points a pixel: 14 px is 10.5 points (10), 10 px is 7.5 (8), 6 px 4.5 (4).
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    // Each metric is the style's pixel count converted to the form's unit: 15 twips a pixel at 96
    // dpi gives 60 for 4 px and 240 for 16 px, and Pixels mode returns the count unchanged.
    struct Case {
        ScaleUnits::Mode mode;
        int pixels;
        int32_t expected;
    } cases[] = {
        {ScaleUnits::Points, 14, 10}, {ScaleUnits::Points, 10, 8}, {ScaleUnits::Points, 6, 4},
        {ScaleUnits::Pixels, 17, 17}, {ScaleUnits::Twips, 4, 60},  {ScaleUnits::Twips, 16, 240},
    };
    cSharedGraphicsAPI &api = gSharedGraphicsAPI();
    for (const Case &c : cases) {
        Form form(c.mode);
        // All three style metrics get the same pixel count, so every call below, including
        // FrameThickness, BorderThickness and WindowFrameWidth, is expected to give the same
        // value.
        form.style->scrollBar = form.style->title = form.style->frame = c.pixels;
        EXPECT_EQ(api.hScrollBarHeight(&form.widget), c.expected) << c.pixels;
        EXPECT_EQ(api.vScrollBarWidth(&form.widget), c.expected) << c.pixels;
        EXPECT_EQ(api.WindowTitleHeight(&form.widget), c.expected) << c.pixels;
        EXPECT_EQ(api.hWindowFrameWidth(&form.widget), c.expected) << c.pixels;
        EXPECT_EQ(api.FrameThickness(&form.widget), c.expected);
        EXPECT_EQ(api.BorderThickness(&form.widget), c.expected);
        EXPECT_EQ(api.WindowFrameWidth(&form.widget), c.expected);
    }
}

TEST(cSharedGraphicsAPITest, MenuHeightIsThatOfAOneLineMenuBar)
{
    Form twips;
    Form pixels(ScaleUnits::Pixels);
    // Measured in a Pixels form first, so the twips result can be checked as that pixel height
    // times twips a pixel, rounded with lround.
    const int32_t barPixels = gSharedGraphicsAPI().WindowMenuHeight(&pixels.widget);
    EXPECT_GT(barPixels, pixels.widget.fontMetrics().height());
    EXPECT_EQ(gSharedGraphicsAPI().WindowMenuHeight(&twips.widget), std::lround(barPixels * twipsPerPixel(&twips.widget)));
}

TEST(cSharedGraphicsAPITest, AdjustWindowHeightGrowsByTheTitleBeyond276)
{
    struct Case {
        int titlePixels;
        int grownPixels;   // at 15 twips a pixel
    } cases[] = {
        {18, 0},   // 270 twips: unchanged
        {20, 2},   // 300 twips: 24 twips more, 1.6 px, the nearest whole pixel
        {22, 4},   // 330 twips: 54 twips, 3.6 px
    };
    for (const Case &c : cases) {
        Form form;
        form.style->title = c.titlePixels;
        form.widget.resize(300, 200);
        gSharedGraphicsAPI().AdjustWindowHeight(&form.widget);
        EXPECT_EQ(form.widget.height(), 200 + c.grownPixels) << c.titlePixels;
        EXPECT_EQ(form.widget.width(), 300);
    }
}

TEST(cSharedGraphicsAPITest, DropdownShowsTheRowsThatFit)
{
    // A combo 28 px high (items of 20 px) at the top; room below it for 20 rows in twips.
    const auto comboWith = [](QWidget *form, int items) {
        auto *combo = new QComboBox(form);
        for (int i = 0; i < items; ++i)
            combo->addItem(QString::number(i));
        combo->setGeometry(10, 0, 100, 28);
        return combo;
    };
    // Room in twips: the 28 px combo plus 20 rows of 20 px is 428 px, times 15 gives 6420, which
    // fits in int16_t.
    const int16_t extent = int16_t((28 + 20 * 20) * 15);
    struct Case {
        int items;
        int rows;
    } cases[] = {{8, 10 /* untouched: the default */}, {9, 9}, {30, 20}};
    for (const Case &c : cases) {
        Form form;
        QComboBox *combo = comboWith(&form.widget, c.items);
        gSharedGraphicsAPI().SetDropdownHeight(&form.widget, combo, extent);
        EXPECT_EQ(combo->maxVisibleItems(), c.rows) << c.items;
        // Only the number of visible rows may change; the combo keeps the geometry it was given.
        EXPECT_EQ(combo->geometry(), QRect(10, 0, 100, 28));
    }

    // Items no taller than the list's border cannot be counted: the runtime's division error.
    Form form;
    QComboBox *flat = comboWith(&form.widget, 9);
    // The 8 px height is what leaves the items no taller than the border; vbErrorOf catches the
    // runtime error raised and returns its number.
    flat->setFixedHeight(8);
    flat->move(0, 0);
    EXPECT_EQ(vbErrorOf([&] { gSharedGraphicsAPI().SetDropdownHeight(&form.widget, flat, extent); }),
              VbErr::DivisionByZero);
}

TEST(cSharedGraphicsAPITest, RotatePointTurnsAboutTheCentre)
{
    struct Case {
        cSharedGraphicsAPI::Point center, point;
        double angle;
        cSharedGraphicsAPI::Point expected;
    } cases[] = {
        {{3, 4}, {10, -7}, 0, {10, -7}},
        {{0, 0}, {10, 0}, M_PI / 2, {0, 10}},
        {{5, 5}, {15, 5}, M_PI, {-5, 5}},
        {{0, 0}, {3, 4}, -M_PI / 2, {4, -3}},
    };
    for (const Case &c : cases) {
        cSharedGraphicsAPI::Point point = c.point;
        // RotatePoint turns the point in place about the centre and also returns it, so both the
        // argument and the result are compared; (15,5) turned by pi about (5,5) is 10 to the
        // right, hence 10 to the left: (-5,5).
        const cSharedGraphicsAPI::Point result = cSharedGraphicsAPI::RotatePoint(c.center, point, c.angle);
        EXPECT_EQ(point.x, c.expected.x) << c.angle;
        EXPECT_EQ(point.y, c.expected.y) << c.angle;
        EXPECT_EQ(result.x, point.x);
        EXPECT_EQ(result.y, point.y);
    }
}

TEST(cSharedGraphicsAPITest, RotatePictureBoxTurnsTheCanvasAboutItsCentre)
{
    // A twips container: the box's pixels are what turns.
    QWidget form;
    PictureBox source(&form);
    PictureBox target(&form);
    source.resize(40, 20);
    target.resize(40, 40);
    paintHalves(source, Qt::red, Qt::blue);
    target.setBackColor(Qt::white);

    // A quarter turn about (20, 10): the source's top edge runs down the column x = 30 from
    // y = -10, its left half above y = 10 and its right half below.
    gSharedGraphicsAPI().RotatePictureBox(&source, &target, M_PI / 2);
    const QImage &turned = target.canvas();
    EXPECT_EQ(turned.pixelColor(25, 5), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(15, 5), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(25, 20), QColor(Qt::blue));
    EXPECT_EQ(turned.pixelColor(15, 25), QColor(Qt::blue));
    // Target pixels left, right and below the turned picture keep the white back colour, so the
    // rotation paints only where source pixels land.
    EXPECT_EQ(turned.pixelColor(5, 20), QColor(Qt::white));
    EXPECT_EQ(turned.pixelColor(35, 20), QColor(Qt::white));
    EXPECT_EQ(turned.pixelColor(20, 35), QColor(Qt::white));
}

TEST(cSharedGraphicsAPITest, CentredRotatedTextIsCentredOnThePoint)
{
    // "W" and blanks: the ink marks where the text starts.
    const QString text = QStringLiteral("W         ");
    struct Case {
        ScaleUnits::Mode mode;
        float angle;
    } cases[] = {{ScaleUnits::Twips, 0}, {ScaleUnits::Pixels, 0}, {ScaleUnits::Twips, 90}, {ScaleUnits::Points, 90}};
    for (const Case &c : cases) {
        PictureBox box;
        box.resize(200, 200);
        ScaleUnits::setScaleMode(&box, c.mode);
        box.setBackColor(Qt::white);
        // Pixel 100, the box's centre, converted into the box's scale mode, so the call receives
        // the centre in the box's own units.
        const float centre = float(ScaleUnits::scaleX(&box, 100, ScaleUnits::Pixels, c.mode));
        gSharedGraphicsAPI().DrawCenteredRotatedText(&box, text, QStringLiteral("DejaVu Sans"), centre, centre, c.angle, 24);
        const QRect ink = inkOf(box.canvas(), Qt::white);
        ASSERT_FALSE(ink.isEmpty());
        // The expected width is measured in 32 px bold DejaVu Sans, which is 24 points at 96 dpi,
        // the size passed to the call.
        QFont bold(QStringLiteral("DejaVu Sans"));
        bold.setPixelSize(32);
        bold.setBold(true);
        const double halfWidth = QFontMetricsF(bold).horizontalAdvance(text) / 2;
        if (c.angle == 0) {
            // Starts half the text's width left of the centre, half the font's height above it.
            EXPECT_NEAR(ink.left(), 100 - halfWidth, 4) << c.mode;
            EXPECT_NEAR(ink.top(), 100 - 16, 8) << c.mode;
            // The trailing blanks leave no ink, so all ink is the W at the start, which must lie
            // wholly left of the centre.
            EXPECT_LT(ink.right(), 100);
        } else {
            // Turned counter-clockwise: the text runs upwards from below the centre.
            EXPECT_NEAR(ink.bottom(), 100 + halfWidth, 4) << c.mode;
            EXPECT_NEAR(ink.left(), 100 - 16, 8) << c.mode;
            // Turned by 90, the start of the text lies below the centre, so all the W's ink must
            // be below it.
            EXPECT_GT(ink.top(), 100);
        }
    }
}

TEST(cSharedGraphicsAPITest, BlitsCopyStretchAndCombine)
{
    PictureBox source;
    PictureBox target;
    source.resize(10, 10);
    target.resize(40, 40);
    paintHalves(source, Qt::red, Qt::blue);
    target.setBackColor(Qt::white);
    cSharedGraphicsAPI &api = gSharedGraphicsAPI();

    // SRCCOPY stretched to four times the size.
    EXPECT_NE(api.StretchCopy(&target, 0, 0, 40, 40, &source, 0, 0, 10, 10, 0x00CC0020), 0);
    // A nonzero result means success; a 10 px source stretched to 40 px makes columns 0 to 19 red
    // and 20 to 39 blue, so the boundary falls between 19 and 20.
    EXPECT_EQ(target.canvas().pixelColor(19, 30), QColor(Qt::red));
    EXPECT_EQ(target.canvas().pixelColor(20, 30), QColor(Qt::blue));

    // SRCINVERT twice gives back what was there; DSTINVERT inverts without a source.
    api.BlockCopy(&target, 0, 0, 10, 10, &source, 0, 0, 0x00660046);
    // Red XOR red is black; the second identical call brings the red back.
    EXPECT_EQ(target.canvas().pixelColor(2, 2), QColor(Qt::black));
    api.BlockCopy(&target, 0, 0, 10, 10, &source, 0, 0, 0x00660046);
    EXPECT_EQ(target.canvas().pixelColor(2, 2), QColor(Qt::red));
    api.BlockCopy(&target, 0, 0, 5, 5, nullptr, 0, 0, 0x00550009);
    // Red (255,0,0) inverted is cyan (0,255,255); the source is null because only the target is
    // read.
    EXPECT_EQ(target.canvas().pixelColor(2, 2), QColor(Qt::cyan));

    // A copy within one canvas, and the fills.
    api.BlockCopy(&target, 0, 0, 10, 10, &target, 20, 0, 0x00CC0020);
    // Source and target are the same canvas: the blue square at columns 20 to 29 from the stretch
    // is copied over columns 0 to 9.
    EXPECT_EQ(target.canvas().pixelColor(2, 2), QColor(Qt::blue));
    // No source is needed; the square at (30,30) is expected to read white afterwards.
    api.BlockCopy(&target, 30, 30, 10, 10, nullptr, 0, 0, 0x00FF0062);
    EXPECT_EQ(target.canvas().pixelColor(35, 35), QColor(Qt::white));

    // An operation QPainter cannot do, or a mirrored copy, copies nothing.
    EXPECT_EQ(api.StretchCopy(&target, 0, 0, 10, 10, &source, 0, 0, 10, 10, 0x00AA0029), 0);
    EXPECT_EQ(api.StretchCopy(&target, 0, 0, -10, 10, &source, 0, 0, 10, 10, 0x00CC0020), 0);
    // Both refused calls return 0 and leave the canvas as it was: pixel (2,2) still holds the blue
    // from the copy within the canvas.
    EXPECT_EQ(target.canvas().pixelColor(2, 2), QColor(Qt::blue));
}

TEST(cSharedGraphicsAPITest, TopMostKeepsPlaceAndSize)
{
    QWidget window;
    window.setGeometry(40, 50, 220, 130);
    window.show();
    const QRect before = window.geometry();
    // Changing window flags hides a shown Qt window, so the test checks that the window is visible
    // again at the same geometry.
    gSharedGraphicsAPI().MakeTopMost(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
    gSharedGraphicsAPI().MakeNormal(&window);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

TEST(cSharedGraphicsAPITest, MapPointsBetweenWindowsAndTheScreen)
{
    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    auto *child = new QWidget(&window);
    child->setGeometry(30, 20, 50, 50);
    window.show();
    cSharedGraphicsAPI::Point points[2] = {{0, 0}, {5, 7}};
    // The child's origin is (30,20) in the window, so child point (5,7) becomes (35,27); the array
    // is rewritten in place.
    gSharedGraphicsAPI().MapPoints(child, &window, points, 2);
    EXPECT_EQ(points[1].x, 35);
    EXPECT_EQ(points[1].y, 27);
    // A null target means screen coordinates; point 0, now (30,20) in the window after the first
    // mapping, is mapped again.
    gSharedGraphicsAPI().MapPoints(&window, nullptr, points, 1);
    const QPoint screen = window.mapToGlobal(QPoint(30, 20));
    EXPECT_EQ(points[0].x, screen.x());
    EXPECT_EQ(points[0].y, screen.y());
}

TEST(cSharedGraphicsAPITest, ScreenBitmapPicturesTheScreenOrTheActiveWindow)
{
    QWidget window;
    window.setGeometry(60, 60, 120, 90);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    window.setPalette(palette);
    window.show();
    // Made active so that the second capture takes this window.
    QApplication::setActiveWindow(&window);

    const QImage screen = gSharedGraphicsAPI().GetScreenBitmap();
    // The full capture spans the whole virtual desktop, so the pixel at the window's centre shows
    // its magenta background.
    EXPECT_EQ(screen.size(), QApplication::primaryScreen()->virtualGeometry().size());
    EXPECT_EQ(screen.pixelColor(window.geometry().center()), QColor(Qt::magenta));

    const QImage active = gSharedGraphicsAPI().GetScreenBitmap(true);
    // With true, the capture takes the active window's frame geometry, title and border included,
    // rather than its client geometry.
    EXPECT_EQ(active.size(), window.frameGeometry().size());
    EXPECT_EQ(active.pixelColor(active.rect().center()), QColor(Qt::magenta));
}
