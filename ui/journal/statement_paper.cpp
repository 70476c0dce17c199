/*
 * Draws a year's report as lines of text on a paged device, and can put the result in a PDF file.
 * paint_statement takes the titles and then the report's blocks in order and hands them to
 * page_writer, which keeps a running y_ down the page. Each piece sets its font, asks room for a
 * line height, draws at y_ and then moves y_ on. room may start a new page, so a rectangle is
 * built only after it has returned. write_statement_pdf runs the same painting into a file that
 * replaces its target only on commit.
 */
#include "ui/journal/statement_paper.h"

#include "ui/texts/messages.h"
#include "ui/texts/statement_texts.h"
#include "ui/toolkit/toolkit.h"

#include <QDate>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <numeric>

namespace torumea {

namespace {

constexpr int margin_mm = 18;
constexpr int title_points = 14;
constexpr int heading_points = 11;
constexpr int text_points = 9;
constexpr int pdf_dpi = 300;

QFont font_of(int points, bool bold) {
    QFont font = program_font(bold);
    font.setPointSize(points);
    return font;
}

// Writes the lines down the pages, starting a new page where one is full.
class page_writer {
public:
    page_writer(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter) {
        // Positions are in device dots: at 300 dpi a millimetre is 300 / 25.4 = 11.8 dots, so the
        // 18 mm margin comes to 212 after truncation.
        const double per_mm = device.logicalDpiX() / 25.4;
        left_ = static_cast<int>(margin_mm * per_mm);
        right_ = device.width() - left_;
        top_ = static_cast<int>(margin_mm * per_mm);
        bottom_ = device.height() - top_;
        y_ = top_;
    }

    void text(const QString& text, int points, bool bold, int space_before = 0) {
        painter_.setFont(font_of(points, bold));
        const int height = room(space_before);
        painter_.drawText(QRect(left_, y_, right_ - left_, height),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += height;
    }

    void line(const statement_line& line) {
        painter_.setFont(font_of(text_points, line.total));
        const int height = room(0);
        const QRect rect(left_ + indent(), y_, right_ - left_ - indent(), height);
        painter_.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, line.label);
        painter_.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, line.figure);
        y_ += height;
    }

    // Text columns first, figures right-aligned; the header row in bold.
    void table(const statement_table& table) {
        row(table, table.headers, true, true);
        // totals runs parallel to rows and has to be at least as long, since each row takes its
        // bold mark from it.
        for (std::size_t i = 0; i < table.rows.size(); ++i)
            row(table, table.rows[i], table.totals[i], false);
    }

private:
    int indent() const { return (right_ - left_) / 40; }

    // The height of a line in the current font, on a new page when it does not fit.
    int room(int space_before) {
        // Measured with the painter's current font, so callers set the font first. A font height
        // of 40 gives lines of 52, and a space_before of 1 adds half a line, 26; a page break
        // drops that space again.
        const int height = QFontMetrics(painter_.font(), &device_).height() * 13 / 10;
        y_ += space_before * height / 2;
        if (y_ + height > bottom_) {
            device_.newPage();
            y_ = top_;
        }
        return height;
    }

    void row(const statement_table& table, const QStringList& cells, bool bold, bool header) {
        const std::vector<int>& widths = table.widths;
        painter_.setFont(font_of(text_points, bold));
        const int height = room(0);
        // The widths are shares, not dots: shares 2, 1, 1 of 2000 dots give columns of 1000, 500
        // and 500. Without widths the loop does not run, so nothing is divided by zero.
        const int parts = std::accumulate(widths.begin(), widths.end(), 0);
        const int width = right_ - left_ - indent();
        int x = left_ + indent();
        for (int c = 0; c < cells.size() && c < static_cast<int>(widths.size()); ++c) {
            const int w = width * widths[c] / parts;
            const Qt::Alignment alignment = c < table.text_columns ? Qt::AlignLeft : Qt::AlignRight;
            // A fortieth of the column stays free on each side: a column of 400 dots gives a cell
            // of 380 that starts 10 in.
            const QRect cell(x + w / 40, y_, w - w / 20, height);
            // A name too long for its column ends in "…" rather than being cut anywhere.
            const QString text = QFontMetrics(painter_.font(), &device_)
                                     .elidedText(cells[c], Qt::ElideRight, cell.width());
            painter_.drawText(cell, alignment | Qt::AlignVCenter, text);
            x += w;
        }
        if (header) painter_.drawLine(left_ + indent(), y_ + height, right_, y_ + height);
        y_ += height;
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
};

} // namespace

bool paint_statement(QPagedPaintDevice& device, const year_report& report) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    page_writer page(device, painter);
    page.text(statement_title(report.year), title_points, true);
    page.text(
        QStringLiteral("作成日 %1　%2")
            .arg(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), program_caption()),
        text_points, false);
    page.text(outside_incomes_text(), text_points, false);
    for (const statement_block& block : statement_document(report)) {
        page.text(block.heading, heading_points, true, 1);
        if (!block.table.headers.isEmpty()) page.table(block.table);
        for (const statement_line& line : block.lines) page.line(line);
    }
    return painter.end();
}

QString write_statement_pdf(const QString& path, const year_report& report) {
    // Written whole or not at all: a failed export leaves no half file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    {
        // The inner scope destroys the writer before commit, so the PDF is complete when the file
        // is put in place.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // page_writer keeps its own margin from the device's full width and height; margins here
        // would add to it. The resolution is set before painting because page_writer reads it
        // once, when made.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(pdf_dpi);
        writer.setTitle(statement_title(report.year));
        writer.setCreator(program_caption());
        if (!paint_statement(writer, report)) {
            file.cancelWriting();
            return statement_print_failed_text();
        }
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace torumea
