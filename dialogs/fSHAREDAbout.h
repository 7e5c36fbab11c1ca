#pragma once

#include "platform/forms/TranslatableForm.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

// The about box: the program's title and version, the maker's other programs as a grid of icons
// whose descriptions show in a hint line as the mouse passes, covers of the maker's books, and
// links to the maker's pages, opened in the browser. Created for one showing, shown modally,
// closed by Exit or the close box (which unload it).
class fSHAREDAbout : public QWidget, public TranslatableForm
{
public:
    explicit fSHAREDAbout(QWidget *parent = nullptr);

    // Where icon n of count goes in a frame frameWidth twips wide: 9 columns of 2, in twips.
    static QList<QPointF> iconPositions(float frameWidth, float iconWidth, float iconHeight, int count);

    QList<Control> formControls() const override;

    // The handlers of the form's events.
    void Form_MouseMove();
    void Frame3_MouseMove();
    void Image1_MouseMove(int Index);
    void Image1_Click(int Index);
    void Image2_Click(int Index);
    void Label5_Click();
    void lblMySpace_Click();
    void lblFacebook_Click();
    void cmdNewsSub_Click();
    void cmdExit_Click();

    // The hint line and the version line as shown.
    QLabel *hintLabel() const { return lblAbout; }
    QLabel *versionLabel() const { return lblversion; }
    int iconCount() const { return int(Image1.size()); }
    // An icon's page on the maker's site and its description.
    QString iconTag(int Index) const;
    QString iconToolTip(int Index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Unload();
    void visit(const QString &url);
    QLabel *linkLabel(QWidget *container, const QString &text);

    QGroupBox *Frame1;
    QLabel *lblversion;
    QGroupBox *Frame2;
    QLabel *lblAdvert;
    QLabel *Label5;
    QList<QLabel *> Image1;
    QLabel *lblAbout;
    QGroupBox *Frame3;
    QLabel *Label2;
    QLabel *Label3;
    QList<QLabel *> Image2;
    QLabel *Label1;
    QLabel *lblMySpace;
    QLabel *Label4;
    QLabel *lblFacebook;
    QPushButton *cmdNewsSub;
    QPushButton *cmdExit;
};
