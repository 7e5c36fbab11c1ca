#include "platform/richtext/BoundedDocument.h"

#include "platform/richtext/RichTextResource.h"

QVariant BoundedDocument::loadResource(int type, const QUrl &name)
{
    const QVariant local = RichTextResource::load(name);
    return local.isValid() ? local : QTextDocument::loadResource(type, name);
}
