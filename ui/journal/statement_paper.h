// The year's statement on paper: A4 pages in the order of the schedule and its attachment,
// through a PDF writer or a printer.
#pragma once

#include "core/tax/year_report.h"

#include <QString>

class QPagedPaintDevice;

namespace torumea {

// Lays the statement out on the device's pages; false when painting could not begin.
bool paint_statement(QPagedPaintDevice&, const year_report&);

// A4 PDF with the Japanese font embedded, written whole or not at all; the reason when it
// could not be written, else empty.
QString write_statement_pdf(const QString& path, const year_report&);

} // namespace torumea
