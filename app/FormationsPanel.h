// The line under the chart that names the formations (格局) of the chart shown, palace by palace:
// the palace with its direction, then the Chinese names, favourable and unfavourable in their own
// colours, each with the Russian name and meaning as its tooltip. Its font does not follow the
// chart's zoom, so it reads the same at every zoom.
#pragma once

#include <QColor>
#include <QString>
#include <QTextDocumentFragment>
#include <QWidget>

#include <optional>
#include <vector>

#include "formations/detect.h"

class QDialog;
class QLabel;
class QTextBrowser;

// "9 南" for a palace, "全局" for the whole chart (0).
QString palaceCaption(int palace);
// "юг (9)": the palace's direction in Russian, for tooltips.
QString palaceRussianCaption(int palace);
// The colour a formation's name is written in: favourable, unfavourable or mixed.
QColor natureColour(zorkan::formations::Nature nature);
// "天遁 — Небесное сокрытие (благоприятная): meaning".
QString formationDescription(const zorkan::formations::CatalogueEntry& entry);
// The Chinese names of a set, in catalogue order, separated by spaces.
QString formationChineseNames(const zorkan::formations::FormationSet& set);

class FormationsPanel : public QWidget {
    Q_OBJECT
public:
    explicit FormationsPanel(QWidget* parent = nullptr);

    // The formations of a built chart; clear() when the view holds something else (a loaded file).
    void showFormations(const zorkan::formations::ChartFormations& found);
    void clear();
    // What a search found: that palace comes first on the line (its caption bold) and those
    // formations first within it. Until the next chart.
    struct Emphasis {
        int palace = 0; // 0: the whole chart
        zorkan::formations::FormationSet formations;
    };
    void setEmphasis(const Emphasis& emphasis);
    const std::optional<zorkan::formations::ChartFormations>& formations() const { return found_; }

    // One line per palace that has formations: "9 南: 天遁 三奇升殿"; the whole chart first.
    QStringList lines() const;
    // The captions and names in the order the line shows them ("9 南:", "天遁", ...), those cut
    // into "… ещё N" included.
    QStringList itemTexts() const;
    // The listing as coloured text with the Russian names, for the interpretation window; empty
    // when no chart is shown.
    QTextDocumentFragment listing() const;

    // The panel of the chart's formations with their meanings, palace by palace; opened by a
    // click on the line, or Enter or Space while the line has the focus (it is a tab stop).
    void showDetails();
    QDialog* details() const { return details_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void placeItems();

    std::optional<zorkan::formations::ChartFormations> found_;
    std::optional<Emphasis> emphasis_;
    QList<QLabel*> items_; // palace captions and names, in reading order
    QLabel* more_ = nullptr; // what does not fit, named in its tooltip
    QLabel* none_ = nullptr;
    QDialog* details_ = nullptr;
    QTextBrowser* detailsText_ = nullptr;
    // The palaces in the order the line shows them.
    std::vector<int> palaceOrder() const;
    // A palace's formations in the order shown: those a search found first, then catalogue order.
    std::vector<zorkan::formations::FormationIndex> formationOrder(int palace) const;
};
