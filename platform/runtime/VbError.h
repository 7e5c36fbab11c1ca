#pragma once

#include <QString>

#include <exception>

// An error of the runtime: a signed number, the source that raised it and its description.
// Raised as a C++ exception; routines that trap errors catch it statement by statement (ErrorTrap).
class VbError : public std::exception
{
public:
    explicit VbError(int number, QString source = {}, QString description = {});

    int number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }

    const char *what() const noexcept override { return m_what.constData(); }

    // The runtime's English description of an error number ("Application-defined or
    // object-defined error" for numbers it does not know).
    static QString describe(int number);

    // The runtime's error number for a POSIX errno value of a failed file operation.
    static int numberForErrno(int errnoValue);
    static VbError fromErrno(int errnoValue, const QString &source = {});

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// Error numbers the system raises and tests for.
namespace VbErr {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int FileDllNotFound = 48;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIoError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int CannotRenameWithDifferentDrive = 74;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ComponentNotCorrectlyRegistered = 339;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int ObjectDoesNotSupportProperty = 438;
inline constexpr int KeyAlreadyAssociated = 457;
inline constexpr int UserCancel = 20001;
inline constexpr int ApplicationDefined = 1004;
}
