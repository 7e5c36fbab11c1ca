#include "platform/richtext/BoundedDocument.h"

#include "platform/richtext/PastedResources.h"

#include <QUrl>

QVariant BoundedDocument::loadResource(int type, const QUrl &name)
{
    // Empty bytes, not nothing: for nothing Qt would read the name itself.
    return m_resources.bytesOf(name.toString());
}
