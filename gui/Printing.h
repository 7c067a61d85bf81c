// Printing and PDF for every window (Qt Print Support): styled text (a chart with its caption, the
// twelve charts of a day, an interpretation) laid out on A4 pages, shown in the print preview or
// written as PDF. The text is scaled down, never up, so that its widest grid line (a paragraph of
// fixed line height) fits the page: a chart's grid is never wrapped; other paragraphs wrap.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "document/styled_text.h"

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// The document as printed: the chart font for runs in it, scaled to fit the page's text width
// (A4 portrait with 2 cm margins). Each paragraph marked to keep with the next stays on its page.
std::unique_ptr<QTextDocument> printableDocument(const zorkan::document::StyledText& text);

// The PDF of the text (A4, the title in its properties), as bytes for the atomic writer.
QByteArray pdfOf(const zorkan::document::StyledText& text, const QString& title);

// Whether this build can print (Qt Print Support); without it only PDF is offered.
bool printingAvailable();

// The print preview of the text, from which the user prints (the system's printers, or a PDF).
// Does nothing where printing is not available.
void printWithPreview(const zorkan::document::StyledText& text, const QString& title, QWidget* parent);
