// The rich-text view that shows a chart grid: a QTextEdit whose document is loaded from a ChartGrid
// in one pass (text, font colour and background per character) and read back into one. Document
// positions count a block break as one character, as grid offsets count a line break, so offsets
// agree between the two.
#pragma once

#include <QTextBlockFormat>

#include "chart/grid.h"
#include "gui/FramedTextEdit.h"

class ChartView : public FramedTextEdit {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    void loadGrid(const zorkan::ChartGrid& grid);
    zorkan::ChartGrid toGrid() const;

    // Display scale, 1.0 = 100 %. A factor of 0 (or below) is stored as 1.
    void setZoomFactor(double factor);
    double zoomFactor() const { return zoom_; }
    double lineHeight() const { return lineHeight_; } // pixels, the same for every line

    // Outlines a palace's cell (1..9), e.g. the one a search found; 0 removes the outline. A new
    // grid removes it too. The outline lies over the view, never in a saved picture of the chart.
    void setMarkedPalace(int palace);
    int markedPalace() const { return markedPalace_; }
    // The cell of a palace in viewport coordinates.
    QRect palaceRect(int palace) const;

    // The chart font at the current zoom: the CJK families whose box-drawing characters and
    // ideographs are all full width, bold, 30 design pixels high.
    static QFont chartFont(double zoom = 1.0);
    // The height of every line at a zoom, in pixels: a fifth more than the font's size, plus one.
    static double lineHeightFor(double zoom);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTextBlockFormat lineFormat() const;

    int markedPalace_ = 0;
    QWidget* palaceMark_ = nullptr;
    double zoom_ = 1.0;
    double lineHeight_ = 0.0; // pixels; 0 until the font is known
};
