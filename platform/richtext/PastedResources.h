#pragma once

#include "platform/richtext/RichTextResource.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// The resources that one paste or drop brings (pictures, backgrounds), gathered once from their
// addresses: a "data:" address, or a local file read as RichTextResource reads it. Nothing else is
// read: an address of the web or of anything but a regular file gathers nothing. One budget holds
// for the whole paste, however often an address is named: the bytes read from local files (each
// file read once), the pictures, and the pixels decoded to show them. What is past it is not
// gathered, as a picture that cannot be read is not.
class PastedResources
{
public:
    static constexpr qint64 maxFileBytes = RichTextResource::maxBytes;
    static constexpr int maxPictures = 1000;

    // The name that the read HTML gives a picture at the address; empty where none is gathered.
    QString picture(const QString &address);
    // The bytes of a local file, read within the budget; empty where it is no regular file. Of a
    // file over the budget, only its first bytes, enough to tell what it holds, and tooLarge.
    QByteArray file(const QString &path, bool *tooLarge);
    // The bytes gathered under a name; empty for any other name.
    QByteArray bytesOf(const QString &name) const { return m_byName.value(name); }
    // The name the box gives the picture of those bytes as they are (RichTextPicture::resourceName).
    QString boxNameOf(const QString &name) const;
    bool isGathered(const QString &name) const { return m_byName.contains(name); }

private:
    struct File {
        QByteArray bytes;
        bool tooLarge;
        QByteArray digest;   // of the bytes, once asked for
    };
    File *fileAt(const QString &path);

    QHash<QString, QByteArray> m_byName;
    QHash<QByteArray, QString> m_nameByDigest;
    QHash<QString, QByteArray> m_digestByName;
    QSet<QByteArray> m_decoded;            // the pictures whose decoding the budget holds already
    QHash<QString, File> m_files;    // by the file's own path, read once
    qint64 m_fileBytes = 0;
    qint64 m_pixels = 0;
    int m_pictures = 0;
};
