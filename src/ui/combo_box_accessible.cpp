/*
 * Installs, once, a factory that replaces Qt's accessible interface for combo boxes. The
 * replacement keeps the widget's given accessible name and falls back to the shown value only when
 * none was set. Its children are the pop-up list, which borrows the box's name, and, while the box
 * is editable, its line edit. Both the press and show-menu actions toggle the pop-up.
 */
#include "combo_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    QComboBox* comboBox() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text kind) const override
    {
        QComboBox* combo = comboBox();
        // An editable box reports what is typed, which need not match any item.
        const QString value = combo->isEditable() ? combo->lineEdit()->text()
                                                  : combo->currentText();
        if (kind == QAccessible::Value)
            return value;
        const QString own = QAccessibleWidget::text(kind);
        // Only Name falls back to the value, and only when no name was given; every other kind
        // keeps the base class's answer.
        return kind == QAccessible::Name && own.isEmpty() ? value : own;
    }

    int childCount() const override { return comboBox()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        QComboBox* combo = comboBox();
        if (index == 0) {
            // Qt leaves the pop-up list unnamed: it takes its combo box's name.
            QAbstractItemView* list = combo->view();
            // Set only while the list is unnamed and the box has a name, so a name given to the
            // list itself is kept.
            if (list->accessibleName().isEmpty() && !combo->accessibleName().isEmpty())
                list->setAccessibleName(combo->accessibleName());
            return QAccessible::queryAccessibleInterface(list);
        }
        // The line edit is child 1 only while the box is editable; childCount and indexOfChild
        // follow the same order.
        if (index == 1 && combo->isEditable())
            return QAccessible::queryAccessibleInterface(combo->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == comboBox()->view())
            return 0;
        if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        QComboBox* combo = comboBox();
        if (action == showMenuAction() || action == pressAction()) {
            // Either action toggles, so a second press closes an open list.
            if (combo->view()->isVisible())
                combo->hidePopup();
            else
                combo->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object)
{
    // Returning null for any other class or a non-widget object leaves it to Qt's other factories.
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    return new ComboBoxAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

void NameComboBoxesAsSet()
{
    // The function-local static runs the installation once, also when first calls come from
    // several threads.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    (void)installed;
}
