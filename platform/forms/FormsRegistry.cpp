/*
 * Holds the loaded forms in a static list of guarded pointers, in the order they were first added.
 * A form added twice stays in once. An entry whose widget was destroyed turns null and is pruned
 * by add, remove and loaded.
 */
#include "platform/forms/FormsRegistry.h"

namespace {
QList<QPointer<QWidget>> &forms()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void dropDestroyed()
{
    forms().removeIf([](const QPointer<QWidget> &form) { return form.isNull(); });
}
}

void FormsRegistry::add(QWidget *form)
{
    dropDestroyed();
    if (form && !isLoaded(form))
        forms().append(form);
}

void FormsRegistry::remove(QWidget *form)
{
    // Also sweeps out entries whose form was destroyed.
    forms().removeIf([form](const QPointer<QWidget> &entry) { return entry.isNull() || entry.data() == form; });
}

QList<QWidget *> FormsRegistry::loaded()
{
    dropDestroyed();
    QList<QWidget *> result;
    for (const QPointer<QWidget> &form : std::as_const(forms()))
        result.append(form.data());
    return result;
}

bool FormsRegistry::isLoaded(const QWidget *form)
{
    for (const QPointer<QWidget> &entry : std::as_const(forms()))
        if (!entry.isNull() && entry.data() == form)
            return true;
    return false;
}
