#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The runtime's Forms collection: the loaded forms in the order they were loaded. A form adds
// itself when it loads and removes itself when it unloads; a destroyed form drops out by itself.
namespace FormsRegistry {
void add(QWidget *form);
void remove(QWidget *form);
QList<QWidget *> loaded();
bool isLoaded(const QWidget *form);
}
