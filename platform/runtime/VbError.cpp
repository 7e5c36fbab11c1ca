/*
 * Builds runtime errors and their texts: the constructor fills an empty description from describe,
 * and fromErrno turns a POSIX errno from a failed file operation into a runtime number through
 * numberForErrno before constructing one. A UTF-8 copy of the description is held in the object so
 * that what() returns a pointer that lives as long as the error.
 */
#include "platform/runtime/VbError.h"

#include <cerrno>

// Members initialize in declaration order, so m_description is set before m_what encodes it;
// reordering the fields in the header would make m_what read m_description before it is set.
VbError::VbError(int number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(description.isEmpty() ? describe(number) : std::move(description))
    , m_what(m_description.toUtf8())
{
}

QString VbError::describe(int number)
{
    // Numbers absent from the table, among them ApplicationDefined (1004) and UserCancel (20001),
    // get the default text.
    switch (number) {
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 10: return QStringLiteral("This array is fixed or temporarily locked");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 14: return QStringLiteral("Out of string space");
    case 28: return QStringLiteral("Out of stack space");
    case 35: return QStringLiteral("Sub or Function not defined");
    case 48: return QStringLiteral("Error in loading DLL");
    case 49: return QStringLiteral("Bad DLL calling convention");
    case 51: return QStringLiteral("Internal error");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 59: return QStringLiteral("Bad record length");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 63: return QStringLiteral("Bad record number");
    case 67: return QStringLiteral("Too many files");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 74: return QStringLiteral("Can't rename with different drive");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 92: return QStringLiteral("For loop not initialized");
    case 93: return QStringLiteral("Invalid pattern string");
    case 94: return QStringLiteral("Invalid use of Null");
    case 339: return QStringLiteral("Component not correctly registered or a file is missing");
    case 380: return QStringLiteral("Invalid property value");
    case 424: return QStringLiteral("Object required");
    case 429: return QStringLiteral("ActiveX component can't create object");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    case 440: return QStringLiteral("Automation error");
    case 445: return QStringLiteral("Object doesn't support this action");
    case 450: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case 457: return QStringLiteral("This key is already associated with an element of this collection");
    case 481: return QStringLiteral("Invalid picture");
    case 482: return QStringLiteral("Printer error");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

int VbError::numberForErrno(int errnoValue)
{
    // Several errno values share one number: EACCES, EPERM and EROFS all give 70; ENOSPC, EDQUOT
    // and EFBIG all give 61.
    switch (errnoValue) {
    case ENOENT: return VbErr::FileNotFound;
    case ENOTDIR: return VbErr::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return VbErr::PermissionDenied;
    case EEXIST: return VbErr::FileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return VbErr::DiskFull;
    case EMFILE:
    case ENFILE: return VbErr::TooManyFiles;
    case EIO: return VbErr::DeviceIoError;
    case ENXIO:
    case ENODEV: return VbErr::DeviceUnavailable;
    case EXDEV: return VbErr::CannotRenameWithDifferentDrive;
    case ENAMETOOLONG:
    case EINVAL: return VbErr::BadFileNameOrNumber;
    case ENOMEM: return VbErr::OutOfMemory;
    // EBUSY, EISDIR, ENOTEMPTY and ELOOP share the default 75 with every errno not listed.
    case EBUSY:
    case EISDIR:
    case ENOTEMPTY:
    case ELOOP:
    default: return VbErr::PathFileAccessError;
    }
}

VbError VbError::fromErrno(int errnoValue, const QString &source)
{
    // ENOENT, for example, becomes error 53 with the description "File not found".
    return VbError(numberForErrno(errnoValue), source);
}
