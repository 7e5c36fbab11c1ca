// A key typed before 200 tables in the window, of a file read from RTF whose cells have a border
// on every side, as LibreOffice writes them: the borders as the reader keeps them (the table's,
// which its cells share; argument 0) against the same borders given to every side of every cell
// (argument 1), as the reader kept them before.
//
// Reference (Release, CPU time, the shared 8-core build machine under load): the table's border
// 2.76 ms a key, every cell's own 3.06 ms.
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

namespace {
QByteArray tablesRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Before the tables.\\par\n";
    const QByteArray sides = "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
                             "\\clbrdrr\\brdrs\\brdrw15";
    for (int table = 0; table < 200; ++table) {
        for (int row = 0; row < 3; ++row) {
            rtf += "\\trowd\\trgaph30" + sides + "\\cellx3000" + sides + "\\cellx6000" + sides + "\\cellx9000\n";
            for (int cell = 0; cell < 3; ++cell)
                rtf += "\\pard\\intbl Cell " + QByteArray::number(table) + '.' + QByteArray::number(cell) + "\\cell ";
            rtf += "\\row\n";
        }
        rtf += "\\pard A paragraph between the tables.\\par\n";
    }
    return rtf + '}';
}

// The table's border moved to each side of each of its cells.
void giveEachCellTheBorder(QTextDocument &doc)
{
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto *table = qobject_cast<QTextTable *>(it.currentFrame());
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                for (const RtfProperty::CellSide &side : RtfProperty::cellSides) {
                    cellFormat.setProperty(side.width, format.border());
                    cellFormat.setProperty(side.style, int(format.borderStyle()));
                    cellFormat.setProperty(side.brush, format.borderBrush());
                }
                cell.setFormat(cellFormat);
            }
        }
        format.setBorder(0);
        table->setFormat(format);
    }
}

void KeyBeforeTables(benchmark::State &state)
{
    QTextEdit box;
    box.resize(800, 600);
    RtfReader::read(tablesRtf(), box.document());
    if (state.range(0) == 1)
        giveEachCellTheBorder(*box.document());
    box.show();
    layOutWhole(box);
    QCoreApplication::processEvents();
    QTextCursor cursor(box.document());
    cursor.setPosition(1);
    box.setTextCursor(cursor);
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&box, &key);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &back);
        box.viewport()->repaint();
        QCoreApplication::processEvents();
    }
}
}

BENCHMARK(KeyBeforeTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
