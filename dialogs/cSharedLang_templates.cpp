#include "dialogs/cSharedLang.h"

#include "dialogs/cSharedLangWalk.h"

#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/forms/TranslatableForm.h"

#include <QRegularExpression>
#include <QWidget>

namespace {
const QString moduleTag = QStringLiteral("mLang");
const QString languageBreak = QStringLiteral("||");
const QString lineEnd = QStringLiteral("\r\n");
}

using cSharedLangWalk::forEachControl;

QString cSharedLang::FormsTextPath()
{
    // Before the engine knows its base folder the file would land at the file-system root.
    InitialiseLang();
    return m_baseFolder + QStringLiteral("/FormsText.txt");
}

void cSharedLang::GenerateLanguageTemplate()
{
    InitialiseLang();
    const QString path = FormsTextPath();
    gSharedFileSubs().WriteTextFile(path, QString());
    const QList<QWidget *> forms = FormsRegistry::loaded();
    for (QWidget *form : forms)
        WriteStrings(form, path);
}

void cSharedLang::WriteStrings(QWidget *aForm, const QString &Filename)
{
    const QString file = Filename.isEmpty() ? FormsTextPath() : Filename;
    const auto writeLine = [&](const QString &text) {
        const QString line = text + languageBreak + text;
        const bool blank = line == languageBreak || line == QStringLiteral("-||-");
        gSharedFileSubs().AppendToTextFile(file, blank ? QString() : line);
    };
    using Kind = TranslatableForm::Kind;
    using Property = TranslatableForm::Property;
    // Unlike translating, a negative error here is logged and the walk goes on.
    const QString routine = QStringLiteral("WriteStrings");
    const auto writeStep = [&](auto statement) { cSharedLangWalk::walkStep(routine, statement, false); };
    const auto write = [&](QObject *control, Property property) {
        writeStep([&] { writeLine(TranslatableForm::property(control, property)); });
    };

    writeStep([&] { writeLine(aForm->windowTitle()); });
    forEachControl(aForm, [&](const TranslatableForm::Control &control) {
        QObject *object = control.object;
        switch (control.kind) {
        case Kind::CommandButton:
        case Kind::Label:
        case Kind::CheckBox:
        case Kind::OptionButton:
        case Kind::Frame:
            write(object, Property::Caption);
            write(object, Property::ToolTipText);
            break;
        case Kind::TextBox:
            write(object, Property::Text);
            write(object, Property::ToolTipText);
            break;
        case Kind::MenuItem: write(object, Property::Caption); break;
        case Kind::ListView: {
            int count = 0;
            writeStep([&] { count = TranslatableForm::columnHeaderCount(object); });
            for (int i = 1; i <= count; ++i)
                writeStep([&] { writeLine(TranslatableForm::columnHeaderText(object, i)); });
            write(object, Property::ToolTipText);
            break;
        }
        case Kind::ToolTipControl:
        case Kind::ComboBox:
        case Kind::PictureBox: write(object, Property::ToolTipText); break;
        case Kind::Timer: break;
        // Toolbars and tab strips keep their buttons and tabs as collections, not as a count
        // of tabs: asking for one fails as a missing property and they give no lines.
        case Kind::Toolbar:
        case Kind::TabStrip: break;
        case Kind::Other: {
            int count = 0;
            writeStep([&] { count = TranslatableForm::tabCount(object); });
            for (int i = 0; i < count; ++i)
                writeStep([&] { writeLine(TranslatableForm::tabCaption(object, i)); });
            break;
        }
        }
    });
}

void cSharedLang::UpdateTemplates(const QString &LanguagePath)
{
    cSHAREDSubs &subs = gSHAREDSubs();
    subs.BusyMouse();
    try {
        OverrideLanguagePath(LanguagePath);
        LoadAllLanguages();

        QString templateText;
        cSharedFileSubs &files = gSharedFileSubs();
        files.ReadTextFile(files.AddSlashIfMissing(LanguagePath) + QStringLiteral("Languages/Template.txt"), templateText,
                           maxLanguageFileBytes);
        // Template lines are read as language lines are, so that a key compares with the key the
        // language file gives once it is loaded (no tab, no CR of a foreign line end).
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QStringList keys;
        for (const QString &raw : templateText.split(lineBreak)) {
            const QString line = normalisedLine(raw);
            if (line.contains(languageBreak))
                keys.append(BeforeBreak(line));
        }

        for (qsizetype a = 1; a <= m_languageFiles.size(); ++a) {
            // Each file against its own table, also where two files share one title. A file that
            // cannot be read is left alone: every key would seem to be missing from it.
            m_currentTitle.clear();
            if (!loadTable(int16_t(a)))
                continue;
            QStringList missing;
            for (const QString &key : keys) {
                if (!FindKeyIndex(key))
                    missing.append(key + languageBreak + key);
            }
            if (!missing.isEmpty())
                appendEntries(languagesFolder() + QLatin1Char('/') + m_languageFiles.at(a - 1), missing,
                              m_currentTitle.isEmpty() ? m_languageTitles.at(a - 1) : QString());
        }
    } catch (...) {
        subs.NormalMouse();
        throw;
    }
    subs.NormalMouse();
}

// The entries go after the bytes already in the file, which are never rewritten, in the code page
// most of its lines are read in. An entry that would not read back as written (a character the
// code page of a Windows-1252 file lacks, or bytes whose line would read otherwise) would be
// missing again at every run: it is logged and left out. An untitled file would
// take the first entry for its title and lack that key again at the next run, so it gets the title
// it is listed under first.
void cSharedLang::appendEntries(const QString &path, const QStringList &entries, const QString &untitledTitle)
{
    ErrorTrap trap(QStringLiteral("UpdateTemplates"), moduleTag);
    const int16_t fileNumber = gSharedFileSubs().OpenAppendFile(path);
    if (fileNumber <= 0)
        return;
    trap([&] {
        FileNumbers::writeThenClose(fileNumber, [&] {
            const QString title = untitledTitle.isEmpty() ? QString() : lineEnd + untitledTitle + lineEnd;
            QString added;
            for (const QString &entry : entries) {
                const QString lines = lineEnd + entry + lineEnd;
                if (FileNumbers::holds(fileNumber, title + added + lines))
                    added += lines;
                else
                    ErrorTrap::logAction(QStringLiteral("Not added to ") + path
                                             + QStringLiteral(", it would not read back as written: ") + entry,
                                         trap.routine(), moduleTag);
            }
            if (!added.isEmpty())
                FileNumbers::print(fileNumber, title + added);
        });
    });
}
