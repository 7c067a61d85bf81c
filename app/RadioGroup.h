// A titled group of exclusive choices laid out in columns, filled row by row; the chosen item is
// its property itemIndex (-1: none).
#pragma once

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr)
        : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
        auto* grid = new QGridLayout(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* button = new QRadioButton(items[i], this);
            buttons_->addButton(button, i);
            grid->addWidget(button, i / columns, i % columns);
        }
        connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            if (checked) emit itemIndexChanged(itemIndex());
        });
    }

    int itemIndex() const { return buttons_->checkedId(); }
    // An index outside the items is ignored.
    void setItemIndex(int index) {
        if (QAbstractButton* button = buttons_->button(index)) button->setChecked(true);
    }
    QAbstractButton* item(int index) const { return buttons_->button(index); }

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
};
