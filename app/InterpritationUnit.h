// The window "Толкования сочетаний": a formatted copy of the chart and the texts of its
// combinations palace by palace, regenerated, saved as coloured or plain text, or copied to the
// clipboard. It knows the main window only through the callbacks of InterpretationHost, so that it
// stays a target of its own beside the interpretation core.
#pragma once

#include <QString>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>
#include <vector>

#include "document/styled_text.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;

// What the interpretation reads from and does to the rest of the program.
struct InterpretationHost {
    std::function<int()> familyIndex;                      // TypeComboBox's item index
    std::function<QTextDocumentFragment()> chartCopy;      // the whole chart view with its formatting
    std::function<QString()> chartText;                    // the chart view's text, lines joined by '\n'
    // The formations of the chart shown, as lines to put at the top; empty when none is known.
    std::function<QTextDocumentFragment()> formations;
    // The question the chart is read for: its lines, put first, and its use palaces, whose blocks
    // lead the palace blocks (hour charts); both empty without a question.
    std::function<QStringList()> questionLines;
    std::function<std::vector<int>()> leadingPalaces;
    std::function<void()> turnToHourFamily;                // the main window shows the day option's hour chart
    std::function<bool()> hourEntriesInDay;                // CheckBoxHouerInDayInterp
    std::function<QString()> proposedFileName;             // the main window's moment, "dd.mm.yyyy hhnn"
    // The main window's save dialog with a filter preselected (from 1) and the proposed name; the
    // chosen path, or an empty text when cancelled.
    std::function<QString(int filterIndex, const QString& proposedName)> askSaveName;
};

// Filters of the main window's save dialog (counted from 1) that the two saves preselect.
constexpr int kPlainTextFilter = 1;
constexpr int kRichTextFilter = 2;
constexpr int kPdfFilter = 5;

class TInterpritationForm : public QWidget {
    Q_OBJECT
public:
    explicit TInterpritationForm(QWidget* parent = nullptr);

    InterpretationHost host;
    // The print preview goes through this, so that tests need no printer.
    std::function<void(const zorkan::document::StyledText&, const QString& title)> preview;
    // Folder of "men.int" and "steams.int"; empty: the working folder.
    QString dataFolder;
    // The error box goes through this so that tests can answer it.
    std::function<void(const QString&)> showError;

    QTextEdit* interpRichMemo() const { return interpRichMemo_; }
    QStatusBar* statusBar1() const { return statusBar1_; }

    // The opening from the menu or the control panel: show the window (centred over the main window
    // the first time) or bring it to the front, then generate.
    void showAndGenerate();

public slots:
    void InterpButtonClick();     // generate anew
    void ButtonRtfClick();        // save as coloured text (RTF)
    void ButtonTxtClick();        // save as plain text, the lines as the view shows them
    void ButtonRtf2BufferClick(); // copy everything to the clipboard, formatted and as plain text
    void PrintClick();            // Ctrl+P: the print preview of the text
    void SavePdfClick();          // Ctrl+Shift+P: the text as PDF

private:
    void saveAs(int filterIndex);

    QWidget* btnPanel_ = nullptr;
    QPushButton* interpButton_ = nullptr;
    QPushButton* buttonRtf_ = nullptr;
    QPushButton* buttonTxt_ = nullptr;
    QPushButton* buttonRtf2Buffer_ = nullptr;
    QTextEdit* interpRichMemo_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    bool placed_ = false;
};
