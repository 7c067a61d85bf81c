// The program information window "О программе": modal, white, centred on the main window.
#pragma once

#include <QDialog>

class QLabel;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kVersionLine = "Версия 1.0.8.6";
    // The licence, as the package's copyright file states it (SPDX GPL-3.0-or-later).
    static constexpr const char* kLicenceText =
        "Свободная программа: её можно распространять и изменять\n"
        "на условиях GNU General Public License версии 3\n"
        "или любой более поздней (GPL-3.0-or-later).\n"
        "Программа распространяется без каких-либо гарантий.";
    // The credit the gazetteer's licence (CC BY 4.0) asks for.
    static constexpr const char* kPlacesCredit =
        "Список городов: данные GeoNames (geonames.org),\n"
        "лицензия CC BY 4.0; сокращены для программы.";

    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* picture() const { return picture_; } // null until the first showing

    void setVisible(bool visible) override;

public slots:
    void Button1Click(); // "Закрыть"

private:
    void createContents();

    QLabel* picture_ = nullptr;
};
