#pragma once

#include <QByteArray>
#include <QString>

// The runtime's file statements by file number (Open ... For ... As #n, Print #, Line Input #,
// Get, LOF, EOF, Close). Numbers are process-wide; FreeFile gives the lowest free one.
//
// Text read in Input mode is decoded line by line, as CodePage decodes; text written by Print # is
// UTF-8, except that Append writes as CodePageTally tells from the file and all that was printed
// to it: in the code page most of its lines read in (Windows-1252 for a legacy file), a character
// that would not read back or would change how the file reads written as "?", so that after every
// append the file reads as before followed by what was appended. Output mode goes through
// AtomicFile: the file replaces the old one when it is closed, so a failed write leaves the old
// file whole (Close raises the error). Append writes in place; a write that fails midway takes
// back what of it went, unless another writer's bytes follow it.
// Every mode takes regular files alone: a device, a pipe or a socket gives error 75 at once,
// without being opened. The reading modes (Input, BinaryRead) open the file for reading only.
namespace FileNumbers {
// BinaryRead: Binary with read access only (Get, not Put).
enum class Mode { Input, Output, Append, Binary, BinaryRead };

inline constexpr int maxFileNumber = 511;

int freeFile();                                   // error 67 when all are taken
// 52, 53, 55, 70, 75, 76 ... A read limit that is not negative bounds what a reading mode reads
// whole (Input at the open, Get in the binary modes): a larger file gives error 7 without a buffer
// of its size being taken.
void open(const QString &path, Mode mode, int fileNumber, qint64 readLimit = -1);
void close(int fileNumber);                       // closing a number that is not open does nothing
void closeAll();
bool isOpen(int fileNumber);
QString pathOf(int fileNumber);                   // 52 when the number is not open

// Print #n, text: the text then CR LF.
void printLine(int fileNumber, const QString &text);
// Print #n, text; : the text without a line end.
void print(int fileNumber, const QString &text);
// Whether Print # writes the text, after all that was printed before it, so that it reads back as
// itself: false for a character that a Windows-1252 file appended to has no byte for, and for a
// text whose bytes would change how the file reads (Print # writes "?" in their place).
bool holds(int fileNumber, const QString &text);
// Line Input #n: one line without its end (CR LF, CR or LF); error 62 past the end.
QString lineInput(int fileNumber);
// Input: no line left; Binary: the position is at the end of the file.
bool eof(int fileNumber);
// The bytes of the file; in Output mode the bytes printed so far.
qint64 lof(int fileNumber);
// Get #n of a whole-file buffer in Binary or BinaryRead mode: every byte from the start.
QByteArray getAll(int fileNumber);
// Put #n in Binary mode at the current position.
void putBytes(int fileNumber, const QByteArray &bytes);

// Writes to an open file number and closes it, also when a write fails; the write's error is the
// one raised.
template<class Write>
void writeThenClose(int fileNumber, Write write)
{
    try {
        write();
    } catch (...) {
        try {
            close(fileNumber);
        } catch (...) {
            // The write error is the one the caller hears of.
        }
        throw;
    }
    close(fileNumber);
}

// Tests: the next whole-file read fails with error 57 (device I/O error) once this many bytes
// were read (a disk that fails midway, which root cannot produce with chmod). Negative turns it off.
void failNextReadAfterBytesForTesting(qint64 bytes);
}
