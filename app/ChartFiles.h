// The chart files of the main window: the menu "Файл" › "Сохранить" (image, plain text, rich
// text, the twelve charts of a day) and "Загрузить" (plain text; the hidden rich-text loader).
// Every file is written through the atomic writer and read with a size limit; formatted text is
// moved between views directly, so the system clipboard is never touched.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class ChartHost;

class QFileDialog;
class QWidget;

struct FileDialogRequest {
    bool save = true;         // a save dialog, else an open dialog
    QStringList filters;      // "Простой текст (*.txt)", ...
    int filterIndex = 1;      // preselected, counted from 1
    QString proposedName;     // save dialogs only
    QString folder;           // where the dialog opens: the folder last used; empty: the platform's choice
    QWidget* parent = nullptr; // the window the dialog belongs to; none: the main window
};

class ChartFiles : public QObject {
    Q_OBJECT
public:
    explicit ChartFiles(ChartHost* host);

    // Adds "Сохранить" and "Загрузить" with their commands to the menu.
    void addMenuItems(QMenu* fileMenu);

    // The file dialogs go through this, so that tests can answer them; "" means cancelled. A save
    // dialog returns the name with the chosen filter's extension where the typed name has none.
    std::function<QString(const FileDialogRequest&)> chooseFile;
    // Asked before an existing file is replaced; false returns to the dialog.
    std::function<bool(const QString& path, QWidget* parent)> confirmReplace;

    // The save dialog with a filter preselected and the proposed name, in the folder last used,
    // then the question before replacing an existing file. "" when cancelled.
    QString askSaveName(int filterIndex, const QString& proposedName, QWidget* parent = nullptr);

    // "dd.mm.yyyy hhnn", the time left out at exactly 00:00:00.
    static QString proposedFileName(const QDate& date, const QTime& time);
    // A chosen save name whose suffix holds no letter (the proposed "21.03.2021 1530") gets the
    // extension of the chosen filter ("Цветной текст (*.rtf)"); other names stay as chosen.
    static QString withFilterExtension(const QString& name, const QString& filter);
    static const QStringList& saveFilters();
    static const QStringList& openFilters();
    // The dialog as the program opens it (no default suffix: the chosen filter's extension is added
    // by chosenFileName, whichever filter the user ends on), and the name it was given.
    static void configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);
    static QString chosenFileName(const QFileDialog& dialog, bool save);

public slots:
    void MenuItemSaveBmpClick();
    void MenuItemSaveTxtClick();
    void MenuItemSaveRtfClick();
    void MenuItemSave12ToRtfClick();
    void MenuItemLoadTxtClick();
    void MenuItemLoadRtfClick();

private:
    QString askSaveName(int filterIndex); // for the chart, proposing its moment
    struct OpenedFile {
        QString name;
        std::string bytes;
    };
    // The open dialog with the filter preselected, then the chosen file read (at most 1 MiB); none
    // when cancelled or when the file cannot be read (the message is shown).
    std::optional<OpenedFile> askAndRead(int filterIndex);
    // A loaded text with more or longer lines than any saved chart: refused with a message before
    // it reaches the view (laying out such a text would freeze the window). Returns whether refused.
    bool refusedAsNoChart(const QString& name, const std::vector<std::string>& lines) const;
    // Writes through the atomic writer; a failure shows its message. Returns success.
    bool save(const QString& name, const std::string& bytes) const;

    ChartHost* host_;
    QAction* loadRtf_ = nullptr;
    QString lastFolder_; // of the last file saved or opened in this run
};
