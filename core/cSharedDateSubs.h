#pragma once

#include "platform/runtime/VbDate.h"

#include <QString>

#include <array>
#include <cstdint>

// How the user's locale writes numbers, dates and booleans, learnt once per instance by handing
// fixed values to the runtime's conversions and looking at what comes back. The first read of any
// property runs the probe; the answers then stay fixed for the life of the instance.
class cSharedDateSubs
{
public:
    virtual ~cSharedDateSubs() = default;

    // -1 when the locale reads "." as a thousands separator (decimals are written with a comma).
    int16_t CommaThousandSeparator();
    // Positions 1 to 3 of year, month and day in the short date; 0 when the probe does not place it.
    int16_t SysDateYearField();
    int16_t SysDateMonthField();
    int16_t SysDateDayField();
    QString TrueStr();    // upper-cased
    QString FalseStr();
    QString DateFormatString();               // "MM/DD/YYYY", "DD.MM.YYYY", ...
    QString FullDateFormatString();           // "DD/MMM/YYYY" with the locale's separator
    QString FullDateFormatPlusTimeString();   // the above and " HH:MM"
    QString DateSeparator();                  // "/", "." or "-"

    // -1 when one of the locale's abbreviated month names differs from the English one.
    int16_t TranslateMonthNames();
    // Entries 1 to 12 are the months, 0 and 13 empty; other indexes raise error 9.
    QString ShortMonthNames(int16_t Index);
    QString EnglishMonthNames(int16_t Index);
    QString FullEnglishMonthNames(int16_t Index);
    QString LocalDateFormat();

    // The same day, hour and minute; seconds and their fractions cut, not rounded.
    VbDate RemoveSeconds(VbDate DateOfTrade);
    // The date in FullDateFormatString, FullDateFormatPlusTimeString and DateFormatString; a date
    // that cannot be formatted is logged and gives empty text.
    QString FormatDate(VbDate DateToFormat);
    QString FormatDatePlusTime(VbDate DateToFormat);
    QString ShortFormatDate(VbDate DateToFormat);
    // ConvString with its date tokens ("$DATE$", "$TIME$", "$TODAY$", ...) replaced, found in any
    // letter case. The clock is read once, so one call never mixes two days.
    QString ConvertMyDateVar(const QString &ConvString);

private:
    using MonthNames = std::array<QString, 14>;

    // The locale's short date of 25 December 2001, as the runtime writes a date without a
    // picture; virtual so that tests can show the probe dates of other systems.
    virtual QString probeDate() const;

    void InitDateSubs();
    QString fLocalDateFormatString();
    QString fLocalFullDateFormat();
    QString fDateSeparator();
    QString monthName(const MonthNames &names, int16_t index);
    QString formatTrapped(VbDate date, const QString &picture, const QString &routine);

    int16_t m_translateMonthNames = 0;
    MonthNames m_shortMonthNames;
    MonthNames m_englishMonthNames;
    MonthNames m_fullEnglishMonthNames;
    int16_t m_commaThousandSeparator = 0;
    QString m_trueStr;
    QString m_falseStr;
    QString m_dateFormatString;
    QString m_fullDateFormatString;
    QString m_fullDateFormatPlusTimeString;
    QString m_dateSeparator;
    int16_t m_initialised = 0;
    int16_t m_sysDateYearField = 0;
    int16_t m_sysDateMonthField = 0;
    int16_t m_sysDateDayField = 0;
};

cSharedDateSubs &gSharedDateSubs();
