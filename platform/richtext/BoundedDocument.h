#pragma once

#include <QTextDocument>

// A document of its own for reading pasted HTML, which reads the local files its HTML names as
// the box does (RichTextResource): Qt's own document reads whatever a name gives, whole.
class BoundedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
