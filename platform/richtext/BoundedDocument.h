#pragma once

#include <QTextDocument>

class PastedResources;

// A document of its own for reading pasted HTML, which serves the resources the paste gathered
// and nothing else: Qt's own document reads whatever a name gives, whole.
class BoundedDocument : public QTextDocument
{
public:
    explicit BoundedDocument(const PastedResources &resources)
        : m_resources(resources)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    const PastedResources &m_resources;
};
