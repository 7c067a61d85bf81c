#include "app/PlaceField.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

#include "datafiles/data_files.h"

using zorkan::places::Gazetteer;
using zorkan::places::Place;
using zorkan::places::Resolution;

namespace {
constexpr std::size_t kOffered = 12; // completions shown at once
const QColor kProblemColor(0x8B, 0x00, 0x00);
} // namespace

PlaceField::PlaceField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("EditPlace"));
    edit_->setPlaceholderText(QStringLiteral("Город: Новосибирск, New York…"));
    edit_->setClearButtonEnabled(true);
    edit_->setToolTip(QStringLiteral("Город по-русски или латиницей: выбор из списка ставит его часовой пояс и долготу"));
    model_ = new QStringListModel(this);
    completer_ = new QCompleter(model_, this);
    // The list holds what the gazetteer offers for the typed text; Qt filters nothing more.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(static_cast<int>(kOffered));
    edit_->setCompleter(completer_);
    applied_ = new QLabel(this);
    applied_->setObjectName(QStringLiteral("LabelPlaceApplied"));
    applied_->setWordWrap(true);
    layout->addWidget(edit_);
    layout->addWidget(applied_);

    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        edited_ = true;
        offerCompletions(text);
    });
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& label) {
        if (const Place* place = offered_.value(label)) choose(*place, label);
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (edited_) applyTypedName();
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (edited_ && !completer_->popup()->isVisible()) applyTypedName();
    });
}

PlaceField::~PlaceField() = default;

QString PlaceField::placeName() const { return edit_->text().trimmed(); }

void PlaceField::setGazetteer(std::shared_ptr<const Gazetteer> gazetteer) {
    gazetteer_ = std::move(gazetteer);
    loadError_.reset();
}

const Gazetteer* PlaceField::gazetteer() {
    if (!gazetteer_ && !loadError_) {
        std::string error;
        if (auto loaded = Gazetteer::load(zorkan::findDataFile("places.tsv"), &error))
            gazetteer_ = std::make_shared<const Gazetteer>(std::move(*loaded));
        else
            loadError_ = QString::fromStdString(error);
    }
    if (loadError_) say(QStringLiteral("Список городов не прочитан: %1").arg(*loadError_), true);
    return gazetteer_.get();
}

void PlaceField::offerCompletions(const QString& typed) {
    QStringList labels;
    offered_.clear();
    if (const Gazetteer* g = typed.trimmed().isEmpty() ? nullptr : gazetteer()) {
        for (const Place* place : g->startingWith(typed.toStdString(), kOffered)) {
            const QString label = QString::fromStdString(g->russianLabel(*place));
            offered_.insert(label, place);
            labels << label;
        }
    }
    model_->setStringList(labels);
}

bool PlaceField::applyTypedName() {
    const QString text = placeName();
    if (text.isEmpty()) {
        applied_->clear();
        edited_ = false;
        return false;
    }
    if (const Place* place = offered_.value(text)) {
        choose(*place, text);
        return true;
    }
    const Gazetteer* g = gazetteer();
    if (!g) return false;
    const Resolution r = g->resolve(text.toStdString());
    if (r.kind == Resolution::Kind::Found) {
        choose(*r.places[0], QString::fromStdString(g->russianLabel(*r.places[0])));
        return true;
    }
    if (r.kind == Resolution::Kind::Ambiguous) {
        QStringList labels;
        offered_.clear();
        for (const Place* place : r.places) {
            const QString label = QString::fromStdString(g->russianLabel(*place));
            offered_.insert(label, place);
            labels << label;
        }
        model_->setStringList(labels);
        say(QStringLiteral("Городов с таким названием несколько: выберите один из списка"), true);
        completer_->complete();
    } else {
        say(QStringLiteral("Город «%1» не найден: пояс и долготу можно указать ниже вручную").arg(text), true);
    }
    return false;
}

void PlaceField::choose(const Place& place, const QString& label) {
    edited_ = false;
    edit_->setText(label);
    const zorkan::places::LongitudeText longitude = zorkan::places::longitudeText(place.longitude);
    const QString zone = QString::fromStdString(place.zone);
    const QString sign = QString::fromStdString(longitude.sign);
    const QString text = QString::fromStdString(longitude.text);
    say(QStringLiteral("Установлено: пояс %1, долгота %2%3").arg(zone, sign, text), false);
    emit placeChosen(zone, sign, text);
}

void PlaceField::say(const QString& text, bool problem) {
    QPalette palette = applied_->palette();
    palette.setColor(QPalette::WindowText, problem ? kProblemColor : this->palette().color(QPalette::WindowText));
    applied_->setPalette(palette);
    applied_->setText(text);
}
