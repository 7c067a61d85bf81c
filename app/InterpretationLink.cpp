#include "app/InterpretationLink.h"

#include <QComboBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

#include "app/ChartFiles.h"
#include "app/ChartView.h"
#include "app/DateEdit.h"
#include "app/FormationsPanel.h"
#include "app/MainUnit.h"
#include "app/Navigation.h"
#include "app/OptionsUnit.h"
#include "app/QuestionPanel.h"
#include "app/InterpritationUnit.h"

namespace {

// The whole chart view with its colours and backgrounds, every character in the chart font at 100 %
// and every line as high as at 100 % (the view gives both for its zoom; the copy reads the same at
// every zoom of the main view).
QTextDocumentFragment formattedChart(const ChartView& view) {
    const std::unique_ptr<QTextDocument> copy(view.document()->clone());
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat font;
    font.setFont(ChartView::chartFont(1.0));
    all.mergeCharFormat(font);
    QTextBlockFormat line;
    line.setLineHeight(ChartView::lineHeightFor(1.0), QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(line);
    return QTextDocumentFragment(copy.get());
}

} // namespace

void attachInterpretation(TMainForm& main, TInterpritationForm& form) {
    InterpretationHost& host = form.host;
    host.familyIndex = [&main] { return main.familyChooser()->currentIndex(); };
    host.chartCopy = [&main] { return formattedChart(*main.mainRichMemo()); };
    host.chartText = [&main] { return main.mainRichMemo()->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'); };
    host.formations = [&main] { return main.formationsPanel()->listing(); };
    host.questionLines = [&main] { return main.questionPanel()->lines(); };
    host.leadingPalaces = [&main] { return main.questionPanel()->usePalaces(); };
    host.turnToHourFamily = [&main] { main.turnToHourFamily(); };
    host.hourEntriesInDay = [&main] {
        return main.optionsForm() && main.optionsForm()->hourChartsInDayInterpretation();
    };
    host.proposedFileName = [&main] {
        return ChartFiles::proposedFileName(main.dateEdit()->date(), main.timeEdit()->time());
    };
    // The dialogs and the replace question belong to the interpretation window, which stays in front.
    host.askSaveName = [&main, &form](int filterIndex, const QString& proposedName) {
        return main.chartFiles()->askSaveName(filterIndex, proposedName, &form);
    };
}
