/*
 * Builds and runs the about box. The constructor creates three framed groups and two buttons at
 * twip positions, and Form_Load then registers the form, stamps the current year into the title,
 * writes the version line and lays out the program icons through iconPositions. An event filter on
 * the form, the covers' frame, the icons and every link turns mouse moves into the hint-line
 * handlers, and left clicks or Enter/Space into the click handlers. Each click handler builds an
 * address and passes it to visit. Unload removes the form from the forms registry and hides it,
 * and both Exit and the close box go through it.
 */
#include "dialogs/fSHAREDAbout.h"

#include "BuildConfig.h"
#include "core/cSharedWWW.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/Clock.h"
#include "platform/forms/AccessibleRole.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/forms/Twips.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using namespace FormBuilder;

namespace {
const QString makerName = QStringLiteral("Zarnote Software");

// The maker's other programs: page on the main site, and name with what it does.
struct Program {
    // File name of the program's page, appended to mainSite() by Image1_Click.
    const char *page;
    // Shown as the icon's tooltip and accessible name, and in the hint line on hover.
    const char *description;
};
// Eighteen entries, which exactly fill the 9 columns of 2 that iconPositions lays out; array order
// is the Image1 index order.
const Program programs[] = {
    {"outliner.htm", "Zarnote Outliner: plan chapters and scenes as a tree"},
    {"namebook.htm", "Namebook: names for characters from many countries"},
    {"timeline.htm", "Timeline: keep the events of a story in order"},
    {"wordtally.htm", "Word Tally: daily word counts and writing streaks"},
    {"cardwall.htm", "Card Wall: index cards for scenes, free to shuffle"},
    {"manuscript.htm", "Manuscript: format a novel for submission"},
    {"thesaurus.htm", "Pocket Thesaurus: words of like meaning, offline"},
    {"rhymer.htm", "Rhymer: rhymes and near rhymes for poets"},
    {"mapmaker.htm", "Mapmaker: sketch the places of a story"},
    {"journal.htm", "Journal: a private diary with search"},
    {"submissions.htm", "Submissions: track stories sent to publishers"},
    {"research.htm", "Research Box: notes, links and clippings in one place"},
    {"sprint.htm", "Sprint: timed writing sessions"},
    {"styleguide.htm", "Style Guide: spot repeated words and long sentences"},
    {"backupper.htm", "Backupper: copies of your writing folder, on a schedule"},
    {"quoter.htm", "Quoter: a quotation for every day"},
    {"readaloud.htm", "Read Aloud: hear your text spoken"},
    {"pagecount.htm", "Page Count: how many printed pages a text will make"},
};

// The maker's books: page on the second site and title.
struct Book {
    // Appended to booksSite() by Image2_Click.
    const char *page;
    const char *title;
    // Fill colour of the drawn cover picture; no image file is read.
    QRgb cover;
};
// Four books, matching the four left edges in coverLefts; the array index is the Image2 index.
const Book books[] = {
    {"the-quiet-harbour.htm", "The Quiet Harbour", qRgb(40, 80, 140)},
    {"salt-and-iron.htm", "Salt and Iron", qRgb(140, 60, 40)},
    {"a-winter-of-letters.htm", "A Winter of Letters", qRgb(90, 110, 90)},
    {"the-long-field.htm", "The Long Field", qRgb(150, 130, 60)},
};

const QColor linkBlue(0, 0, 255);   // &H00FF0000& in blue-green-red order
// Colour of the hint line while it shows an icon's description.
const QColor hintRed(192, 0, 0);    // &HC0

// The maker's site from the build configuration, with a '/' added only when it lacks one, so page
// names can be appended directly.
QString mainSite()
{
    QString site = QString::fromUtf8(BuildConfig::makerWebsite);
    return site.endsWith(QLatin1Char('/')) ? site : site + QLatin1Char('/');
}

// Book pages live in the books/ folder under the main site.
QString booksSite()
{
    return mainSite() + QStringLiteral("books/");
}

// The running program's file name without its last extension, appended after '?' to every page
// address built on this form.
QString exeTitle()
{
    return QFileInfo(AppFacts::exeName()).completeBaseName();
}

// A framed, untitled group box used for each of the three sections.
QGroupBox *frame(QWidget *container)
{
    auto *box = new QGroupBox(container);
    box->setFlat(false);
    return box;
}

// Labels wrap their text and are always vertically centred, whatever horizontal alignment is
// given.
QLabel *label(QWidget *container, const QString &text, Qt::Alignment alignment)
{
    auto *lbl = new QLabel(text, container);
    lbl->setAlignment(alignment | Qt::AlignVCenter);
    lbl->setWordWrap(true);
    return lbl;
}

// A left click, or Enter or Space on a link that has the focus.
bool isActivation(const QEvent *event)
{
    // Only the release of the left button counts; other buttons are ignored.
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Any modifier other than the keypad flag refuses the key, so Ctrl+Enter does nothing while
    // the keypad's Enter still counts.
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
           && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
}

// A cover is 960 twips wide and heightTwips high, turned into pixels for this form's screen,
// filled with the colour and outlined in white 3 pixels in from each edge.
QPixmap coverPicture(const QWidget *form, QRgb colour, double heightTwips)
{
    QPixmap picture(Twips::toPixelsX(960, form), Twips::toPixelsY(heightTwips, form));
    picture.fill(QColor(colour));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(picture.rect().adjusted(3, 3, -4, -4));
    return picture;
}
}

// Creates every control at its designed twip position, then wires mouse tracking, link behaviour
// and the buttons, and only then runs Form_Load and fitTexts; the icons get their places only in
// Form_Load.
fSHAREDAbout::fSHAREDAbout(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fSHAREDAbout"));
    setWindowTitle(makerName);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    designSize(this, 7752, 5880);
    AccessibleRole::set(this, QAccessible::Dialog);

    Frame1 = named(frame(this), "Frame1");
    place(Frame1, 96, 0, 7584, 444);
    lblversion = named(label(Frame1, QString(), Qt::AlignHCenter), "lblversion");
    place(lblversion, 156, 156, 7332, 240);

    Frame2 = named(frame(this), "Frame2");
    place(Frame2, 96, 528, 7536, 1932);
    lblAdvert = named(label(Frame2, QStringLiteral("Try my other free programs for writers"), Qt::AlignHCenter), "lblAdvert");
    place(lblAdvert, 192, 192, 5184, 300);
    Label5 = named(linkLabel(Frame2, QStringLiteral("Why is this software free?")), "Label5");
    Label5->setAlignment(Qt::AlignCenter);
    place(Label5, 5328, 192, 2124, 252);
    // Six standard style icons are used in turn: program i gets picture i modulo 6, so programs 0
    // and 6 share one.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DriveHDIcon,
                                               QStyle::SP_ComputerIcon, QStyle::SP_DesktopIcon, QStyle::SP_TrashIcon};
    for (int i = 0; i < int(std::size(programs)); ++i) {
        auto *icon = new QLabel(Frame2);
        icon->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        // Icon pixmaps are 384 twips wide, the same size Form_Load gives their labels.
        icon->setPixmap(style()->standardIcon(pictures[i % std::size(pictures)]).pixmap(Twips::toPixelsX(384, this)));
        icon->setToolTip(QString::fromUtf8(programs[i].description));
        icon->setAccessibleName(icon->toolTip());
        // The page name travels in the label's Tag property; iconTag reads it back on a click.
        icon->setProperty("Tag", QString::fromUtf8(programs[i].page));
        Image1.append(icon);
    }
    lblAbout = named(label(Frame2, QStringLiteral("Hover the mouse over icons for details. Click icons to open in your browser."),
                     Qt::AlignHCenter), "lblAbout");
    place(lblAbout, 144, 1584, 7260, 324);

    Frame3 = named(frame(this), "Frame3");
    place(Frame3, 96, 2544, 7536, 2715);
    Label2 = named(label(Frame3, QStringLiteral("I write novels too: quiet stories of the sea and the land."), Qt::AlignHCenter), "Label2");
    place(Label2, 288, 240, 6948, 312);
    Label3 = named(label(Frame3, QStringLiteral("Click a cover for more information -->"), Qt::AlignRight), "Label3");
    place(Label3, 192, 960, 1896, 456);
    // Left edges of the four covers in twips, index for index with books.
    const double coverLefts[] = {2352, 3696, 4992, 6336};
    for (int i = 0; i < int(std::size(books)); ++i) {
        // The first cover is 12 twips taller than the others; its picture and label use the same
        // height.
        const double height = i == 0 ? 1572 : 1560;
        auto *cover = new QLabel(Frame3);
        cover->setObjectName(QStringLiteral("Image2(%1)").arg(i));
        cover->setPixmap(coverPicture(this, books[i].cover, height));
        cover->setToolTip(QString::fromUtf8(books[i].title));
        cover->setAccessibleName(cover->toolTip());
        place(cover, coverLefts[i], 600, 960, height);
        Image2.append(cover);
    }
    Label1 = named(label(Frame3, QStringLiteral("Catch me on "), Qt::AlignRight), "Label1");
    place(Label1, 240, 1584, 972, 204);
    lblMySpace = named(linkLabel(Frame3, QStringLiteral("Myspace")), "lblMySpace");
    place(lblMySpace, 1296, 1584, 828, 252);
    Label4 = named(label(Frame3, QStringLiteral("and"), Qt::AlignHCenter), "Label4");
    place(Label4, 864, 1824, 300, 204);
    lblFacebook = named(linkLabel(Frame3, QStringLiteral("Facebook")), "lblFacebook");
    place(lblFacebook, 1296, 1824, 780, 252);

    cmdNewsSub = button(this, "cmdNewsSub", QStringLiteral("News Widget"),
                        QStringLiteral("Add my news widget to your iGoogle start page"));
    place(cmdNewsSub, 192, 5376, 1464, 384);
    cmdExit = button(this, "cmdExit", QStringLiteral("Exit"));
    place(cmdExit, 6336, 5376, 1170, 384);
    connect(cmdNewsSub, &QPushButton::clicked, this, [this] { cmdNewsSub_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    // Only the window's background, the covers' frame and the icons follow the mouse; a move over
    // any other control reaches nobody.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_NoMousePropagation);
    // Mouse tracking lets these widgets receive moves with no button held. The filter clears the
    // hint for the form and Frame3, and shows the description for an icon.
    for (QWidget *tracked : QList<QWidget *>{this, Frame3} + QList<QWidget *>(Image1.begin(), Image1.end())) {
        tracked->setMouseTracking(true);
        tracked->installEventFilter(this);
    }
    // Every icon, cover and link is clicked, and is a link for the keyboard too: Tab reaches it,
    // Enter or Space opens it.
    for (QLabel *link : Image1 + Image2 + QList<QLabel *>{Label5, lblMySpace, lblFacebook}) {
        link->installEventFilter(this);
        // StrongFocus puts these labels into the Tab chain, and the dotted border shows which one
        // has the focus.
        link->setFocusPolicy(Qt::StrongFocus);
        link->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted palette(text); }"));
        AccessibleRole::set(link, QAccessible::Link);
    }

    // Runs after all controls exist, because it places Image1 and fills lblversion.
    Form_Load();
    fitTexts(this);
}

// Makes a label look like a hyperlink: an underlined 7.8-point font, blue text through the
// palette's WindowText role and a pointing-hand cursor. Clicks come only through the event filter.
QLabel *fSHAREDAbout::linkLabel(QWidget *container, const QString &text)
{
    auto *link = new QLabel(text, container);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(7.8);
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, linkBlue);
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

// Columns are spaced so that nine icons plus 500 twips of margin fill the frame. For the form's
// call (7536, 384, 384) the gap is (7536 - 3456 - 500) / 9 ≈ 397.8, so columns start at 380,
// ≈1161.8, ≈1943.6 and so on, with rows at top 520 and 1004. Numbering runs down each column
// first: icon 0 at (380, 520), icon 1 at (380, 1004), icon 2 at (≈1161.8, 520).
QList<QPointF> fSHAREDAbout::iconPositions(float frameWidth, float iconWidth, float iconHeight, int count)
{
    // Entries past the 18 grid slots stay at (0, 0); a count under 18 leaves the later slots
    // unused.
    QList<QPointF> positions(count);
    const float gap = (frameWidth - 9 * iconWidth - 500) / 9;
    float left = 380;
    for (int column = 1; column <= 9; ++column) {
        float top = 520;
        for (int row = 1; row <= 2; ++row) {
            const int n = (column - 1) * 2 + (row - 1);
            // This break ends only the row loop; later columns break at once too, so exactly count
            // points are filled.
            if (n >= count)
                break;
            positions[n] = QPointF(left, top);
            top += iconHeight + 100;
        }
        left += iconWidth + gap;
    }
    return positions;
}

void fSHAREDAbout::Form_Load()
{
    // Unload is where the form leaves the registry again.
    FormsRegistry::add(this);
    const QString year = QString::number(Clock::instance().now().date().year());
    setWindowTitle(QStringLiteral("About - copyright ") + year + QLatin1Char(' ') + makerName);
    // Version line "<title> version: major.minor.revision"; for example, 2, 5 and 17 give
    // "2.5.17".
    lblversion->setText(AppFacts::title() + QStringLiteral(" version: ") + QString::number(AppFacts::versionMajor())
                        + QLatin1Char('.') + QString::number(AppFacts::versionMinor()) + QLatin1Char('.')
                        + QString::number(AppFacts::versionRevision()));
    // Frame2's designed width and the 384-twip icon size; positions are inside Frame2 because the
    // icons are its children.
    const QList<QPointF> positions = iconPositions(7536, 384, 384, iconCount());
    for (int i = 0; i < iconCount(); ++i)
        place(Image1[i], positions[i].x(), positions[i].y(), 384, 384);
}

QString fSHAREDAbout::iconTag(int Index) const
{
    // Index must lie from 0 to iconCount() - 1.
    return Image1.at(Index)->property("Tag").toString();
}

QString fSHAREDAbout::iconToolTip(int Index) const
{
    return Image1.at(Index)->toolTip();
}

void fSHAREDAbout::visit(const QString &url)
{
    // The form's native window id goes to the shared web helper as an int32_t handle.
    gSharedWWW().WebSiteVisit(int32_t(winId()), url);
}

void fSHAREDAbout::Form_MouseMove()
{
    // Moves over the background or the covers' frame clear the hint, so a description shows only
    // while the pointer is over an icon.
    lblAbout->clear();
}

void fSHAREDAbout::Frame3_MouseMove()
{
    lblAbout->clear();
}

void fSHAREDAbout::Image1_MouseMove(int Index)
{
    // The hint line turns red on every hover; clearing its text elsewhere leaves the red palette
    // in place.
    QPalette palette = lblAbout->palette();
    palette.setColor(QPalette::WindowText, hintRed);
    lblAbout->setPalette(palette);
    lblAbout->setText(iconToolTip(Index));
}

void fSHAREDAbout::Image1_Click(int Index)
{
    // Program page address: main site, the icon's page name, '?', then the program's base name.
    visit(mainSite() + iconTag(Index) + QLatin1Char('?') + exeTitle());
}

void fSHAREDAbout::Image2_Click(int Index)
{
    // Indexes outside the books table are ignored.
    if (Index < 0 || Index >= int(std::size(books)))
        return;
    visit(booksSite() + QString::fromUtf8(books[Index].page) + QLatin1Char('?') + exeTitle());
}

void fSHAREDAbout::Label5_Click()
{
    visit(booksSite() + QStringLiteral("why-free.htm?") + exeTitle());
}

void fSHAREDAbout::lblMySpace_Click()
{
    // The social links are opened exactly as configured, with no program name appended.
    visit(QString::fromUtf8(BuildConfig::makerMySpace));
}

void fSHAREDAbout::lblFacebook_Click()
{
    visit(QString::fromUtf8(BuildConfig::makerFacebook));
}

void fSHAREDAbout::cmdNewsSub_Click()
{
    QString feed = mainSite() + QStringLiteral("news.xml");
    feed.replace(feed.indexOf(QLatin1Char(':')), 1, QStringLiteral("%3A"));
    visit(QStringLiteral("https://www.google.com/ig/add?source=atgs&feedurl=") + feed);
}

void fSHAREDAbout::cmdExit_Click()
{
    Unload();
}

// Hides the widget without deleting it.
void fSHAREDAbout::Unload()
{
    FormsRegistry::remove(this);
    hide();
}

void fSHAREDAbout::closeEvent(QCloseEvent *event)
{
    // The close box takes the same path as Exit; accepting lets the close go ahead after Unload
    // has hidden the form.
    Unload();
    event->accept();
}

bool fSHAREDAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Moves are routed by which tracked widget saw them; moves over other children do not reach
    // the form, because of WA_NoMousePropagation.
    if (event->type() == QEvent::MouseMove) {
        if (watched == this)
            Form_MouseMove();
        else if (watched == Frame3)
            Frame3_MouseMove();
        else if (const int icon = int(Image1.indexOf(static_cast<QLabel *>(watched))); icon >= 0)
            Image1_MouseMove(icon);
    } else if (isActivation(event)) {
        // qobject_cast gives null for a non-label, which matches no icon or cover, so only the
        // pointer comparisons below can match it.
        auto *label = qobject_cast<QLabel *>(watched);
        if (const int icon = int(Image1.indexOf(label)); icon >= 0)
            Image1_Click(icon);
        else if (const int cover = int(Image2.indexOf(label)); cover >= 0)
            Image2_Click(cover);
        else if (watched == Label5)
            Label5_Click();
        else if (watched == lblMySpace)
            lblMySpace_Click();
        else if (watched == lblFacebook)
            lblFacebook_Click();
        // Every activating key press that reaches here is consumed, matched or not; a mouse
        // release is passed on.
        if (event->type() == QEvent::KeyPress)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Lists every control with its kind in designed order: the version group, the programs group with
// each icon, the covers group with each cover, then the two buttons.
QList<TranslatableForm::Control> fSHAREDAbout::formControls() const
{
    QList<Control> controls{{Kind::Frame, Frame1}, {Kind::Label, lblversion}, {Kind::Frame, Frame2},
                            {Kind::Label, lblAdvert}, {Kind::Label, Label5}};
    for (QLabel *icon : Image1)
        controls.append({Kind::Other, icon});
    controls.append({{Kind::Label, lblAbout}, {Kind::Frame, Frame3}, {Kind::Label, Label2}, {Kind::Label, Label3}});
    for (QLabel *cover : Image2)
        controls.append({Kind::Other, cover});
    controls.append({{Kind::Label, Label1},
                     {Kind::Label, lblMySpace},
                     {Kind::Label, Label4},
                     {Kind::Label, lblFacebook},
                     {Kind::CommandButton, cmdNewsSub},
                     {Kind::CommandButton, cmdExit}});
    return controls;
}
