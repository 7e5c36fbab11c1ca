#include "core/cSHAREDSettings.h"

#include "core/cSHAREDShowError.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedDateSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedText.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/VbConv.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QRegularExpression>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString moduleTag = QStringLiteral("cSHAREDSettings");

// The largest file the program writes is well below 1 MiB: a few numbers, a folder path and the
// proxy fields, each at most the 32,767 characters a text box takes. A file sixteen times that is
// no settings file of ours, and reading it whole would take what memory its size asks for.
constexpr qint64 maxSettingsFileBytes = 16 * 1024 * 1024;

QString withoutCommas(QString name)
{
    return name.remove(QLatin1Char(','));
}

// -1 for a true word, 0 for a false word (trimmed, in any case, English or the locale's), else 1.
int truthOf(const QString &text)
{
    const QString word = Vb::Trim(text).toUpper();
    cSharedDateSubs &locale = gSharedDateSubs();
    if (word == QLatin1String("FALSE") || word == locale.FalseStr())
        return 0;
    if (word == QLatin1String("TRUE") || word == locale.TrueStr())
        return -1;
    return 1;
}

// The value as Print # writes it: numbers with a leading blank when not negative and a trailing
// blank, text as it is, empty as nothing.
QString printed(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
        return {};
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Double:
    case Variant::Type::Currency:
        return Vb::printNumber(value.toDouble());
    default:
        return value.toString();
    }
}

// The line of the scrambled proxy password, its name compared as the store compares names, and
// its characters: those of printable ASCII raised by the scrambler's offset, so that it reads in
// the one reading that gives only those.
const CodePage::Field storedPassword {
    [](QByteArrayView line) {
        const qsizetype comma = line.indexOf(',');
        return comma >= 0
               && QLatin1String(line.first(comma)).compare(QLatin1String("ProxyPwd"), Qt::CaseInsensitive) == 0;
    },
    [](char16_t character) {
        const int code = CodePage::windows1252Byte(character);
        return code >= ' ' + cSHAREDSettings::StoredPasswordOffset && code <= '~' + cSHAREDSettings::StoredPasswordOffset;
    },
};

// The lines of a settings file. CR LF ends a line, and so do a lone LF and a lone CR: a file
// edited by hand on this platform has LF line ends.
QStringList linesOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

// The settings file is its owner's alone, however it was made: it holds the proxy password. A
// new file is created so; an existing one is narrowed first, and the new content takes its mode.
void makePrivate(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat facts;
    // A link that points nowhere is replaced by the file itself, as every whole-file write does;
    // the file that takes its place must be born owner-only too.
    if (::lstat(native.constData(), &facts) == 0 && S_ISLNK(facts.st_mode)
        && ::stat(native.constData(), &facts) != 0 && errno == ENOENT)
        ::unlink(native.constData());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (::stat(native.constData(), &facts) == 0 && S_ISREG(facts.st_mode))
        ::chmod(native.constData(), 0600);
}
}

int32_t cSHAREDSettings::SettingsCount() const
{
    return m_settings->count();
}

std::shared_ptr<cSHAREDSetting> cSHAREDSettings::recordAt(int index) const
{
    return m_settings->item(index).toObject<cSHAREDSetting>();
}

QString cSHAREDSettings::SettingNameByIndex(int32_t Index) const
{
    if (Index < 1 || Index > SettingsCount())
        return {};
    QString name;
    ErrorTrap(QStringLiteral("SettingNameByIndex"), moduleTag)([&] { name = recordAt(Index)->KeyName; });
    return name;
}

void cSHAREDSettings::sSet(const QString &SettingTitle, const Variant &SettingValue)
{
    AddSetting(SettingTitle, SettingValue);
}

void cSHAREDSettings::StoreSetting(const QString &SettingTitle, const Variant &SettingValue)
{
    AddSetting(SettingTitle, SettingValue);
}

void cSHAREDSettings::AddSetting(const QString &name, const Variant &value)
{
    ErrorTrap trap(QStringLiteral("AddSetting"), moduleTag);
    Variant stored = value;
    QString key;
    trap([&] {
        if (stored.type() == Variant::Type::Boolean)
            stored = Variant(stored.toVbBool());
    });
    trap([&] { key = withoutCommas(name); });
    trap([&] {
        // The file holds one setting a line: a line break would cut the value there and make
        // the rest a setting of its own. Such a value is refused and the old one kept.
        const auto breaksLine = [](const QString &text) {
            return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
        };
        if (breaksLine(key) || (stored.type() == Variant::Type::String && breaksLine(stored.toString())))
            throw VbError(VbErr::InvalidProcedureCall, moduleTag, VbError::describe(VbErr::InvalidProcedureCall));
        if (IsSettingPresent(key)) {
            m_settings->item(key).toObject<cSHAREDSetting>()->KeyValue = stored;
            return;
        }
        // A setting without a name could never be found again.
        if (key.isEmpty())
            throw VbError(VbErr::InvalidProcedureCall, moduleTag, VbError::describe(VbErr::InvalidProcedureCall));
        auto record = std::make_shared<cSHAREDSetting>();
        record->KeyName = key;
        record->KeyValue = stored;
        m_settings->add(Variant::object(record), key);
    });
}

Variant cSHAREDSettings::sGetWD(const QString &SettingName, const Variant &DefaultIfZero)
{
    return RetrieveWithDefault(SettingName, DefaultIfZero);
}

Variant cSHAREDSettings::RetrieveWithDefault(const QString &SettingTitle, const Variant &DefaultIfZero)
{
    Variant result = RetrieveSetting(SettingTitle, DefaultIfZero);
    ErrorTrap trap(QStringLiteral("RetrieveWithDefault"), moduleTag);
    const bool compared = trap([&] {
        if (Variant::compare(result, Variant(int16_t(0))) == 0)
            result = DefaultIfZero;
    });
    if (!compared)
        result = DefaultIfZero;
    return result;
}

void cSHAREDSettings::DeleteAllSettings()
{
    m_settings = std::make_unique<Collection>();
}

Variant cSHAREDSettings::sGet(const QString &SettingTitle, const Variant &DefaultIfUnknown) const
{
    return RetrieveSetting(SettingTitle, DefaultIfUnknown);
}

Variant cSHAREDSettings::RetrieveSetting(const QString &SettingTitle, const Variant &DefaultIfUnknown) const
{
    Variant result = DefaultIfUnknown;
    // Errors end the reading quietly with what was found so far.
    try {
        const QString key = withoutCommas(SettingTitle);
        if (m_settings->containsKey(key))
            result = m_settings->item(key).toObject<cSHAREDSetting>()->KeyValue;
        switch (truthOf(result.toString())) {
        case 0: return Variant(false);
        case -1: return Variant(true);
        default: return result;
        }
    } catch (...) {
        return result;
    }
}

int16_t cSHAREDSettings::IsSettingPresent(const QString &SettingTitle) const
{
    try {
        return m_settings->containsKey(withoutCommas(SettingTitle)) ? -1 : 0;
    } catch (...) {
        return 0;
    }
}

void cSHAREDSettings::DeleteSettingByName(const QString &SettingName)
{
    ErrorTrap(QStringLiteral("DeleteSettingByName"), moduleTag).quietly([&] {
        const QString key = withoutCommas(SettingName);
        if (m_settings->containsKey(key))
            m_settings->remove(key);
    });
}

void cSHAREDSettings::DeleteSetting(int32_t Index)
{
    ErrorTrap(QStringLiteral("DeleteSetting"), moduleTag)([&] { m_settings->remove(Index); });
}

bool cSHAREDSettings::writeFile(const QString &SettingsFile) const
{
    // Every line is made before the file is opened: a value that cannot be written then leaves
    // the old file as it was.
    QStringList lines;
    for (int i = 1; i <= m_settings->count(); ++i) {
        const std::shared_ptr<cSHAREDSetting> record = recordAt(i);
        lines.append(record->KeyName.toUpper() + QLatin1Char(',') + printed(record->KeyValue));
    }
    cSharedFileSubs &files = gSharedFileSubs();
    makePrivate(SettingsFile);
    const int16_t fileNumber = files.CreateOutputFile(SettingsFile);
    if (fileNumber <= 0)
        return false;
    try {
        // Marked as UTF-8, the file is never guessed at: the scrambled password is a run of high
        // bytes that may form anything.
        FileNumbers::print(fileNumber, QString(QChar(CodePage::byteOrderMark)));
        for (const QString &line : lines)
            FileNumbers::printLine(fileNumber, line);
    } catch (...) {
        FileNumbers::close(fileNumber);
        throw;
    }
    // The close puts the new file in place of the old one; when that fails, the old one stays.
    FileNumbers::close(fileNumber);
    return true;
}

QString cSHAREDSettings::NotSavedMessage(const QString &SettingsFile)
{
    return QStringLiteral("Unable to save your settings to ") + SettingsFile
           + QStringLiteral(". The settings changed in this run are lost.");
}

int16_t cSHAREDSettings::SaveSettings(const QString &SettingsFile)
{
    // Written over, a file that could not be read would lose the settings it holds.
    if (!m_unreadFile.isEmpty() && QFileInfo(m_unreadFile) == QFileInfo(SettingsFile))
        return 0;
    // A file that cannot be opened for writing is logged by the file utilities; the user hears
    // of it too.
    const auto outcome = [&](bool written) -> int16_t {
        if (written)
            return -1;
        DialogHost::instance().messageBox(NotSavedMessage(SettingsFile), int(MsgBox::OKOnly) | MsgBox::Exclamation,
                                          AppFacts::title());
        return 0;
    };
    try {
        return outcome(writeFile(SettingsFile));
    } catch (const VbError &error) {
        cSharedFileSubs &files = gSharedFileSubs();
        switch (error.number()) {
        case VbErr::PathFileAccessError:
        case VbErr::BadFileNameOrNumber:
            if (files.MakeReadWrite(SettingsFile))
                return outcome(writeFile(SettingsFile));
            DialogHost::instance().messageBox(
                QStringLiteral("Your settings file is read-only and I can't change it. Save cancelled."),
                MsgBox::OKOnly, AppFacts::title());
            return 0;
        case VbErr::PermissionDenied:
            // The file may not be replaced (append-only or immutable) or the folder takes no new
            // file: nothing can be changed from here.
            ErrorTrap::logAction(ErrorTrap::standardText(error) + QStringLiteral(" writing ") + SettingsFile,
                                 QStringLiteral("SaveSettings"), moduleTag);
            return outcome(false);
        case VbErr::DiskFull:
            // There are no drive letters here: the message names the folder that is full.
            if (DialogHost::instance().messageBox(
                    QStringLiteral("You've run out of disk space on ") + files.PathOnly(SettingsFile) + QStringLiteral(":\r")
                        + QStringLiteral("Please clear some space and then click Retry, else click Cancel to abort."),
                    MsgBox::RetryCancel, AppFacts::title())
                == MsgBox::Retry)
                return outcome(writeFile(SettingsFile));
            return 0;
        default:
            gSHAREDShowError().ShowErr(QString::number(error.number()) + QStringLiteral(" - ") + error.description()
                                       + QStringLiteral(" in SaveSettings"));
            return 0;
        }
    }
}

void cSHAREDSettings::LoadSettings(const QString &SettingsFile)
{
    DeleteAllSettings();
    m_unreadFile.clear();
    cSharedFileSubs &files = gSharedFileSubs();
    if (!files.FileExists(SettingsFile))
        return;
    QString text;
    if (!files.ReadTextFile(SettingsFile, text, maxSettingsFileBytes, storedPassword)) {
        // Nothing or only a part could be read, or the file is far too large (the file utilities
        // logged why): the store stays empty and the file is kept from being written over in this
        // run.
        m_unreadFile = SettingsFile;
        DialogHost::instance().messageBox(
            QStringLiteral("Unable to read your settings file ") + SettingsFile
                + QStringLiteral(". Zarnote starts with its default settings and will not save settings until it "
                                 "is restarted, so the file stays as it is."),
            int(MsgBox::OKOnly) | MsgBox::Exclamation, AppFacts::title());
        return;
    }
    for (const QString &line : linesOf(text)) {
        try {
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            if (comma < 0)
                continue;
            const QString name = line.left(comma);
            if (Vb::Trim(name).isEmpty())
                continue;
            const QString value = line.mid(comma + 1);
            const int truth = truthOf(value);
            AddSetting(name, truth == 1 ? Variant(value) : Variant(int16_t(truth)));
        } catch (const VbError &error) {
            gSHAREDSubs().NormalMouse();
            gSHAREDShowError().ShowErr(QStringLiteral("Error ") + QString::number(error.number())
                                       + QStringLiteral(" in setting file. Line: ") + line + QStringLiteral(" of ")
                                       + SettingsFile);
            gSHAREDSubs().BusyMouse();
        }
    }
}

int32_t cSHAREDSettings::AddToSet(const QString &SettingTitle, const Variant &SettingValue)
{
    const QString set = SettingTitle.toUpper();
    int32_t index = 0;
    do {
        index = Vb::CLng(sGet(set + QStringLiteral("_INDEX"), Variant(int16_t(0)))) + 1;
        sSet(set + QStringLiteral("_INDEX"), Variant(index));
    } while (IsSettingPresent(set + QLatin1Char('_') + QString::number(index)));
    sSet(set + QLatin1Char('_') + QString::number(index), SettingValue);
    return index;
}

int32_t cSHAREDSettings::LastIndexInSet(const QString &SettingTitle) const
{
    return Vb::CLng(sGet(SettingTitle.toUpper() + QStringLiteral("_INDEX"), Variant(int16_t(0))));
}

int16_t cSHAREDSettings::ValueInSet(const QString &SettingTitle, const Variant &ValueToFind) const
{
    const QString set = SettingTitle.toUpper();
    const int32_t last = LastIndexInSet(set);
    const QString wanted = ValueToFind.toString();
    for (int32_t i = 1; i <= last; ++i) {
        if (gSharedText().StringsEqual(sGet(set + QLatin1Char('_') + QString::number(i)).toString(), wanted))
            return -1;
    }
    return 0;
}

void cSHAREDSettings::DeleteFromSetByValue(const QString &SettingTitle, const Variant &Value)
{
    const QString set = SettingTitle.toUpper();
    const int32_t last = LastIndexInSet(set);
    const QString wanted = Value.toString();
    for (int32_t i = 1; i <= last; ++i) {
        if (gSharedText().StringsEqual(sGet(set + QLatin1Char('_') + QString::number(i)).toString(), wanted)) {
            RemoveFromSetAt(set, int16_t(i));
            return;
        }
    }
}

void cSHAREDSettings::RemoveFromSetAt(const QString &setName, int16_t index)
{
    const QString set = setName.toUpper();
    const int32_t last = LastIndexInSet(set);
    const auto member = [&](int32_t i) { return set + QLatin1Char('_') + QString::number(i); };
    if (index < last) {
        for (int32_t j = index + 1; j <= last; ++j)
            sSet(member(j - 1), sGet(member(j)));
        DeleteSettingByName(member(last));
    } else {
        DeleteSettingByName(member(index));
    }
    sSet(set + QStringLiteral("_INDEX"), Variant(int32_t(last - 1)));
}

int32_t cSHAREDSettings::SetCount(const QString &SettingTitle) const
{
    const int32_t last = LastIndexInSet(SettingTitle);
    int32_t count = 0;
    for (int32_t i = 1; i <= last; ++i) {
        if (IsSettingPresent(SettingTitle + QLatin1Char('_') + QString::number(i)))
            ++count;
    }
    if (count != last) {
        ErrorTrap::logAction(QStringLiteral("WARNING: LastIDX and Setcount not the same with setting '") + SettingTitle
                                 + QLatin1Char('\''),
                             {}, {});
    }
    return count;
}

void cSHAREDSettings::DeleteASet(const QString &SetName)
{
    // An index that is no number fails here with error 13, as in every set operation, before
    // anything is removed.
    LastIndexInSet(SetName);
    // Every member goes, however many gaps the set has.
    const QRegularExpression member(QLatin1Char('^') + QRegularExpression::escape(withoutCommas(SetName))
                                        + QStringLiteral("_[1-9][0-9]*$"),
                                    QRegularExpression::CaseInsensitiveOption);
    for (int i = SettingsCount(); i >= 1; --i) {
        if (member.match(recordAt(i)->KeyName).hasMatch())
            m_settings->remove(i);
    }
    DeleteSettingByName(SetName + QStringLiteral("_INDEX"));
}

void cSHAREDSettings::SortSettings()
{
    ErrorTrap trap(QStringLiteral("SortSettings"), moduleTag);
    QList<std::shared_ptr<cSHAREDSetting>> records;
    trap([&] {
        for (int i = 1; i <= SettingsCount(); ++i)
            records.append(recordAt(i));
    });
    trap([&] {
        // Names are unique, so the order by character code is total.
        std::sort(records.begin(), records.end(),
                  [](const auto &a, const auto &b) { return a->KeyName < b->KeyName; });
        auto sorted = std::make_unique<Collection>();
        for (const auto &record : records)
            sorted->add(Variant::object(record), record->KeyName);
        m_settings = std::move(sorted);
    });
}

cSHAREDSettings &gSHAREDSettings()
{
    static auto *settings = new cSHAREDSettings;
    return *settings;
}
