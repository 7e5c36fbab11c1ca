#include "platform/forms/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace {
const char *const roleProperty = "accessibleRole";

// A widget with the role it was given; one that is pressed clicks like the left mouse button.
class WidgetWithRole final : public QAccessibleWidget
{
public:
    WidgetWithRole(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // A label without a name of its own is called by what it says.
    QString text(QAccessible::Text kind) const override
    {
        const QString told = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && told.isEmpty())
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text();
        return told;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (!pressable() || actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        const QPointF centre = QRectF(widget()->rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, centre, widget()->mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget(), &click);
        }
    }

private:
    bool pressable() const { return role() == QAccessible::Link || role() == QAccessible::Button; }
};

QAccessibleInterface *withGivenRole(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new WidgetWithRole(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}
}

void AccessibleRole::set(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(withGivenRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
    // Qt makes a widget's interface as soon as the widget reports a change, often while it is
    // being built; one made before the role was given is dropped, and the next is made with it.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
