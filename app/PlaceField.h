// The settings' «Место» field: a city's name, Russian or Latin, completed from the gazetteer as it
// is typed ("Новос" offers "Новосибирск, Россия"). Choosing a place hands its zone and longitude to
// the settings window, and the line below the field says what was set. The name itself is kept in
// the settings (the field's text); restoring it sets nothing.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "places/gazetteer.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;

class PlaceField : public QWidget {
    Q_OBJECT
public:
    explicit PlaceField(QWidget* parent = nullptr);
    ~PlaceField() override;

    QLineEdit* edit() const { return edit_; }     // "EditPlace"
    QLabel* applied() const { return applied_; }  // "LabelPlaceApplied"
    QString placeName() const;                    // the field's text, trimmed

    // The gazetteer to use in place of the file found with the data files (tests).
    void setGazetteer(std::shared_ptr<const zorkan::places::Gazetteer> gazetteer);

    // Looks the field's text up and, when it names one place, announces it as chosen. Returns false
    // (and says why below the field) for a name that is unknown or names several places.
    bool applyTypedName();

signals:
    // The place chosen: its IANA zone, the longitude's sign ("+" east) and its text "D.MM".
    void placeChosen(const QString& zone, const QString& longitudeSign, const QString& longitudeText);

private:
    const zorkan::places::Gazetteer* gazetteer();
    void offerCompletions(const QString& typed);
    void choose(const zorkan::places::Place& place, const QString& label);
    void say(const QString& text, bool problem);

    QLineEdit* edit_ = nullptr;
    QLabel* applied_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStringListModel* model_ = nullptr;
    std::shared_ptr<const zorkan::places::Gazetteer> gazetteer_; // read when first needed
    std::optional<QString> loadError_;
    QHash<QString, const zorkan::places::Place*> offered_; // the completer's labels
    bool edited_ = false; // typed since the last choice (restoring the text is no edit)
};
