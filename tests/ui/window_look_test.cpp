// What a user sees of every window, checked from the style's own geometry and from what the
// widgets draw: the program font, frames, option buttons, whole figures, Tab stops and the
// balance box. Run under C.UTF-8 and ja_JP.UTF-8, and at scale factors 1.5 and 2.
#include "tests/ui/ui_test_support.h"

#include "core/ledger/file_rw.h"
#include "ui/main_window.h"
#include "ui/toolkit/toolkit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace torumea;
using namespace torumea::testing;

namespace {

// The main window's button or menu item that opens a dialog; none for the main window itself.
struct window_opener {
    const char* name;
    const char* opener;
};

const window_opener every_window[] = {
    {"main", nullptr},
    {"in_out", "k_input"},
    {"buy", "k_kai"},
    {"sell", "k_uri"},
    {"fee", "m_fee"},
    {"tax", "m_tax"},
    {"statement", "m_statement"},
};

// One row a window, by the name of its opener; empty for the main window.
void add_every_window() {
    QTest::addColumn<QString>("opener");
    for (const window_opener& w : every_window)
        QTest::newRow(w.name) << QString::fromLatin1(w.opener ? w.opener : "");
}

// Opens the window through the main window and runs act on it, then closes a dialog again.
void with_window(main_window& window, const QString& opener,
                 const std::function<void(QWidget*)>& act) {
    if (opener.isEmpty()) {
        act(&window);
        return;
    }
    QVERIFY2(in_dialog(&window, qPrintable(opener), act).came_up, qPrintable(opener));
}

// The access key of a caption ("決定(&X)" X), or none.
QChar access_key(const QString& caption) {
    for (qsizetype at = caption.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(QLatin1Char('&'), at + 2))
        if (caption[at + 1] != QLatin1Char('&')) return caption[at + 1].toUpper();
    return {};
}

// The access keys that more than one control of a window answers to: its buttons, frames,
// labels and menu bar share them; each menu has its own.
QStringList access_key_clashes(const QWidget* window) {
    std::vector<std::vector<QString>> scopes(1);
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        scopes[0].push_back(button->text());
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
        scopes[0].push_back(frame->title());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) scopes[0].push_back(label->text());
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (const QAction* action : bar->actions()) scopes[0].push_back(action->text());
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        scopes.emplace_back();
        for (const QAction* action : menu->actions()) scopes.back().push_back(action->text());
    }
    QStringList clashes;
    for (const std::vector<QString>& scope : scopes) {
        std::map<QChar, QStringList> by_key;
        for (const QString& caption : scope)
            if (const QChar key = access_key(caption); !key.isNull()) by_key[key] << caption;
        for (const auto& [key, captions] : by_key)
            if (captions.size() > 1)
                clashes << QStringLiteral("%1: %2").arg(key).arg(
                    captions.join(QStringLiteral(", ")));
    }
    return clashes;
}

QString name_of(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) return widget->objectName();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    return QString::fromLatin1(widget->metaObject()->className());
}

QString describe(QRectF r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget's own drawing, without its children, on its background colour, at the screen's
// scale.
QImage drawn_alone(QWidget* widget) {
    const qreal scale = widget->devicePixelRatioF();
    QPixmap pixmap(widget->size() * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(widget->palette().color(widget->backgroundRole()));
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
    return pixmap.toImage();
}

// The pixels of a rectangle given in the widget's coordinates that cover it whole.
QRect device_pixels(QRectF r, qreal scale) {
    return QRect(QPoint(static_cast<int>(std::ceil(r.left() * scale)),
                        static_cast<int>(std::ceil(r.top() * scale))),
                 QPoint(static_cast<int>(std::floor((r.left() + r.width()) * scale)) - 1,
                        static_cast<int>(std::floor((r.top() + r.height()) * scale)) - 1));
}

// The bounding box of what differs from the background within the columns given.
QRect ink(const QImage& image, int from_x, int to_x) {
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(from_x, 0); x <= std::min(to_x, image.width() - 1); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

QStyleOptionGroupBox frame_option(const QGroupBox* frame) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!frame->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    return option;
}

// What goes wrong with a frame: a control outside the inside of its border or on its caption,
// by the style's geometry; a pixel of the border or caption drawn under a control or inside
// the border away from the caption.
QStringList frame_faults(QGroupBox* frame) {
    QStringList faults;
    const QStyle* style = frame->style();
    const QStyleOptionGroupBox option = frame_option(frame);
    const QRect inside =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame);
    const QRect caption =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    const QString where = QStringLiteral("frame '%1'").arg(frame->title());
    const QList<QWidget*> controls = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        if (!inside.contains(control->geometry()))
            faults << QStringLiteral("%1: %2 at %3 is not inside the border (%4)")
                          .arg(where, name_of(control), describe(control->geometry()),
                               describe(inside));
        if (caption.intersects(control->geometry()))
            faults << QStringLiteral("%1: %2 at %3 is on the caption (%4)")
                          .arg(where, name_of(control), describe(control->geometry()),
                               describe(caption));
    }

    const qreal scale = frame->devicePixelRatioF();
    const QImage drawn = drawn_alone(frame);
    const QRgb background = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
    // At a fractional scale a line may blend into the next pixel.
    const int blend = scale == std::floor(scale) ? 0 : 1;
    const QRect open = device_pixels(inside, scale).adjusted(blend, blend, -blend, -blend);
    const QRect caption_pixels = device_pixels(caption, scale).adjusted(-1, -1, 1, 1);
    std::set<QString> crossed;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == background) continue;
            const QPoint at(x, y);
            if (open.contains(at) && !caption_pixels.contains(at))
                crossed.insert(QStringLiteral("the border is drawn inside, at %1,%2 px")
                                   .arg(x / scale)
                                   .arg(y / scale));
            for (const QWidget* control : controls) {
                const QRect under = device_pixels(control->geometry(), scale)
                                        .adjusted(blend, blend, -blend, -blend);
                if (under.contains(at))
                    crossed.insert(QStringLiteral("the border or caption runs under %1")
                                       .arg(name_of(control)));
            }
        }
    }
    for (const QString& fault : crossed) faults << QStringLiteral("%1: %2").arg(where, fault);
    return faults;
}

// The radio button drawn at its size and drawn with room to spare; what it shows of its
// circle and caption must be the same.
QStringList option_faults(QRadioButton* option) {
    QStringList faults;
    QStyleOptionButton style_option;
    style_option.initFrom(option);
    style_option.text = option->text();
    style_option.state |= option->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QStyle* style = option->style();
    const QRect indicator =
        style->subElementRect(QStyle::SE_RadioButtonIndicator, &style_option, option);
    if (!option->rect().contains(indicator))
        faults << QStringLiteral("%1: its circle (%2) does not fit its %3 px height")
                      .arg(option->objectName(), describe(indicator))
                      .arg(option->height());
    const QRect contents =
        style->subElementRect(QStyle::SE_RadioButtonContents, &style_option, option);

    QWidget holder;
    holder.setFont(option->font());
    holder.setPalette(option->palette());
    QRadioButton roomy(option->text(), &holder);
    roomy.setChecked(option->isChecked());
    // Whole device pixels above and below at any scale of a half or a quarter.
    const int room = 4 * option->height();
    roomy.setGeometry(0, 0, option->width(), option->height() + 2 * room);
    holder.resize(roomy.size());
    const qreal scale = option->devicePixelRatioF();
    const QImage shown = option->grab().toImage();
    const QImage whole = roomy.grab().toImage();
    const struct {
        const char* what;
        int from, to; // columns, in the button's coordinates
    } parts[] = {{"circle", indicator.left(), indicator.right()},
                 {"caption", contents.left(), contents.right()}};
    for (const auto& part : parts) {
        const int from = static_cast<int>(part.from * scale);
        const int to = static_cast<int>((part.to + 1) * scale) - 1;
        const QRect cut = ink(shown, from, to);
        const QRect full = ink(whole, from, to);
        if (cut.size() != full.size())
            faults << QStringLiteral("%1: its %2 is cut to %3 of %4 device px")
                          .arg(option->objectName(), QLatin1String(part.what), describe(cut),
                               describe(full));
    }
    return faults;
}

// A cell's text is drawn whole when it fits the room the style leaves for it, in the font
// the cell is drawn with.
QStringList cell_faults(const QTableWidget* grid) {
    QStringList faults;
    const QStyle* style = grid->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            QFont font = grid->font();
            if (item->data(Qt::FontRole).isValid()) font = item->font().resolve(font);
            QStyleOptionViewItem option;
            option.initFrom(grid);
            option.rect = grid->visualItemRect(item); // without its grid line
            option.features = QStyleOptionViewItem::HasDisplay;
            option.text = item->text();
            option.font = font;
            option.fontMetrics = QFontMetrics(font);
            const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, grid);
            const QFontMetricsF metrics(font);
            const qreal room = text.width() - 2 * margin;
            const QString shown =
                QFontMetrics(font).elidedText(item->text(), grid->textElideMode(), room);
            if (metrics.horizontalAdvance(item->text()) > room || shown != item->text() ||
                metrics.height() > text.height())
                faults << QStringLiteral("%1 (%2, %3): '%4' is %5 x %6 in a room of %7 x %8")
                              .arg(grid->objectName())
                              .arg(row)
                              .arg(column)
                              .arg(item->text())
                              .arg(metrics.horizontalAdvance(item->text()))
                              .arg(metrics.height())
                              .arg(room)
                              .arg(text.height());
        }
    }
    return faults;
}

// A proportional Japanese font: its 'i' narrower than its 'W', and it writes Japanese.
QString font_fault(const QString& what, const QFont& font) {
    const QFontInfo info(font);
    const QFontMetrics metrics(font);
    const bool japanese =
        QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese);
    const bool proportional =
        metrics.horizontalAdvance(QLatin1Char('i')) < metrics.horizontalAdvance(QLatin1Char('W'));
    if (japanese && proportional) return {};
    return QStringLiteral("%1 is drawn in %2%3%4")
        .arg(what, info.family(), japanese ? QString() : QStringLiteral(", which has no Japanese"),
             proportional ? QString() : QStringLiteral(", which is fixed-pitch"));
}

// The text's rows within a box: equally far from its top and bottom, within a device pixel.
QString centring_fault(const QString& what, QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const qreal scale = box->devicePixelRatioF();
    const QRect area = device_pixels(contents, scale);
    const QImage drawn = box->grab().toImage().copy(area);
    const QRect text = ink(drawn, 0, drawn.width() - 1);
    const int above = text.top();
    const int below = drawn.height() - 1 - text.bottom();
    if (text.isValid() && std::abs(above - below) <= 1) return {};
    return QStringLiteral("%1: text rows %2 px from the top, %3 px from the bottom")
        .arg(what)
        .arg(above)
        .arg(below);
}

QString joined(const QStringList& faults) {
    return faults.join(QStringLiteral("\n  "));
}

// Every option group's selected option in a window.
std::set<QWidget*> selected_options(const QWidget* window) {
    std::set<QWidget*> selected;
    for (const QButtonGroup* group : window->findChildren<QButtonGroup*>())
        if (QAbstractButton* option = group->checkedButton()) selected.insert(option);
    return selected;
}

// The selected option of the first option group in the window's focus order, if any.
const QAbstractButton* first_group_selection(QWidget* window) {
    for (QWidget* at = window->nextInFocusChain(); at != window; at = at->nextInFocusChain())
        if (auto* option = qobject_cast<QRadioButton*>(at))
            return option->group() ? option->group()->checkedButton() : nullptr;
    return nullptr;
}

// The box drawn as it shows its text with the cursor at pos, out of focus.
QImage drawn_with_cursor_at(QLineEdit* box, int pos) {
    box->setCursorPosition(pos);
    return box->grab().toImage();
}

// Each push button of a window with a spy on its clicks.
struct click_spies {
    explicit click_spies(QWidget* window) {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            spies.emplace_back(button, std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
    // The buttons clicked, by name, as often as they were.
    QStringList clicked() const {
        QStringList names;
        for (const auto& [button, spy] : spies)
            for (int i = 0; i < spy->count(); ++i) names << button->objectName();
        return names;
    }
    std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> spies;
};

} // namespace

class window_look_test : public QObject {
    Q_OBJECT

private slots:
    void init() { watchdog::start(); }
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    // A locale asked for but not generated would quietly test the C locale instead.
    void the_locale_asked_for_is_in_force() {
        QByteArray asked = qgetenv("LC_ALL");
        if (asked.isEmpty()) asked = qgetenv("LANG");
        const QByteArray in_force = std::setlocale(LC_CTYPE, nullptr);
        if (!asked.startsWith("ja_JP")) QSKIP("not run under a Japanese locale");
        QVERIFY2(in_force.startsWith("ja_JP"),
                 qPrintable(QStringLiteral("%1 is asked for but %2 is in force: the locale is not "
                                           "generated (scripts/setup.sh makes it)")
                                .arg(QString::fromLatin1(asked), QString::fromLatin1(in_force))));
    }

    void every_text_is_in_a_proportional_japanese_font_data() { add_every_window(); }

    void every_text_is_in_a_proportional_japanese_font() {
        QFETCH(QString, opener);
        QStringList faults;
        if (const QString fault =
                font_fault(QStringLiteral("the program font"), QApplication::font());
            !fault.isEmpty())
            faults << fault;
        session s(default_ram());
        with_window(*s.window, opener, [&](QWidget* w) {
            for (const QWidget* widget : w->findChildren<QWidget*>())
                if (const QString fault = font_fault(name_of(widget), widget->font());
                    !fault.isEmpty())
                    faults << fault;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    void frames_keep_their_controls_clear_of_border_and_caption_data() { add_every_window(); }

    void frames_keep_their_controls_clear_of_border_and_caption() {
        QFETCH(QString, opener);
        QStringList faults;
        session s(default_ram());
        with_window(*s.window, opener, [&](QWidget* w) {
            for (QGroupBox* frame : w->findChildren<QGroupBox*>()) faults << frame_faults(frame);
        });
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    void option_buttons_show_their_whole_circle_and_caption_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("second_selected");
        for (const window_opener& w : every_window) {
            if (!w.opener) continue;
            QTest::addRow("%s, first options selected", w.name)
                << QString::fromLatin1(w.opener) << false;
            QTest::addRow("%s, second options selected", w.name)
                << QString::fromLatin1(w.opener) << true;
        }
    }

    void option_buttons_show_their_whole_circle_and_caption() {
        QFETCH(QString, opener);
        QFETCH(bool, second_selected);
        global_ram ram = default_ram();
        if (second_selected) ram.fee_sw = ram.mini_sw = ram.sotozei_sw = ram.tax_sw = 1;
        QStringList faults;
        session s(ram);
        with_window(*s.window, opener, [&](QWidget* w) {
            if (second_selected)
                for (QButtonGroup* group : w->findChildren<QButtonGroup*>())
                    select_option(group, 1);
            for (QRadioButton* option : w->findChildren<QRadioButton*>())
                faults << option_faults(option);
        });
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Figures from real runs, and the widest texts each value cell can be given.
    void the_widest_figures_fit_their_cells_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("typed"); // box name, text, ...
        QTest::addColumn<QString>("widest");    // written into every value cell; none: the run's

        QTest::newRow("deposit of 0 on the lowest balance")
            << "k_input"
            << "-2147483648" << QStringList{"l_add_cash", "0"} << QString();
        QTest::newRow("buy of 2,147,000,000 yen")
            << "k_kai"
            << "0" << QStringList{"l_cost", "21470", "l_numral", "100000"} << QString();
        QTest::newRow("sale of the worked position from the lowest balance")
            << "k_uri"
            << "-2147483648" << QStringList{"l_sell_money", "1100"} << QString();
        const struct {
            const char* name;
            const char* text;
        } widest[] = {
            {"lowest amount", "-2,147,483,648"},
            {"highest amount", "2,147,483,647"},
            {"a billion", "1,000,000,000"},
            {"minus a billion", "-1,000,000,000"},
            // A loss of 2^31 yen on a position of the lowest commission, 1,400 yen.
            {"steepest ratio", "-153,391,689.14 %"},
        };
        for (const auto& w : widest)
            for (const char* opener : {"k_input", "k_kai", "k_uri"})
                QTest::addRow("%s, %s", w.name, opener)
                    << opener << "0" << QStringList{} << QString::fromUtf8(w.text);
    }

    void the_widest_figures_fit_their_cells() {
        QFETCH(QString, opener);
        QFETCH(QString, balance);
        QFETCH(QStringList, typed);
        QFETCH(QString, widest);
        session s(default_ram());
        s.window->findChild<QComboBox*>(QStringLiteral("k_money"))->setEditText(balance);
        QStringList faults;
        QStringList values;
        with_window(*s.window, opener, [&](QWidget* w) {
            for (int i = 0; i + 1 < typed.size(); i += 2)
                find<QLineEdit>(w, qPrintable(typed[i]))->setText(typed[i + 1]);
            QTest::mouseClick(find<QPushButton>(w, "k_keisan"), Qt::LeftButton);
            settle();
            QVERIFY2(typed.isEmpty() || find<QPushButton>(w, "k_return")->isEnabled(),
                     "the run did not complete");
            for (QTableWidget* grid : w->findChildren<QTableWidget*>()) {
                for (int row = 0; row < grid->rowCount(); ++row) {
                    if (!widest.isEmpty()) set_cell_text(grid, row, 1, widest);
                    values << cell_text(grid, row, 1);
                }
                faults << cell_faults(grid);
            }
        });
        if (widest.isEmpty()) {
            QVERIFY2(values.contains(QStringLiteral("-2,147,483,648")) ||
                         values.contains(QStringLiteral("2,147,020,000")),
                     qPrintable(values.join(QStringLiteral(" "))));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Tab and Shift+Tab from the focus a window opens with visit, of the options, exactly the
    // selected one of each group; a key pressed at once changes no setting.
    void tab_stops_are_the_selected_options_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("fee_sw");
        QTest::addColumn<int>("mini_sw");
        QTest::addColumn<int>("sotozei_sw");
        QTest::addColumn<int>("tax_sw");
        QTest::newRow("fee, all switches 0") << "m_fee" << 0 << 0 << 0 << 0;
        QTest::newRow("fee, all switches 1") << "m_fee" << 1 << 1 << 1 << 0;
        QTest::newRow("fee, flat table only") << "m_fee" << 1 << 0 << 0 << 0;
        QTest::newRow("fee, floor discounted") << "m_fee" << 0 << 1 << 0 << 0;
        QTest::newRow("fee, consumption tax added") << "m_fee" << 0 << 0 << 1 << 0;
        QTest::newRow("tax, withholding") << "m_tax" << 0 << 0 << 0 << 0;
        QTest::newRow("tax, own tax return") << "m_tax" << 0 << 0 << 0 << 1;
        // Switches the file holds outside 0 and 1: no option selected, none to Tab to.
        QTest::newRow("fee, switches of 7") << "m_fee" << 7 << 7 << 7 << 0;
        QTest::newRow("fee, only the schedule switch 7") << "m_fee" << 7 << 1 << 0 << 0;
        QTest::newRow("tax, switch of 7") << "m_tax" << 0 << 0 << 0 << 7;
        QTest::newRow("in_out") << "k_input" << 0 << 0 << 0 << 0;
        QTest::newRow("buy") << "k_kai" << 0 << 0 << 0 << 0;
        QTest::newRow("sell") << "k_uri" << 0 << 0 << 0 << 1;
    }

    void tab_stops_are_the_selected_options() {
        QFETCH(QString, opener);
        QFETCH(int, fee_sw);
        QFETCH(int, mini_sw);
        QFETCH(int, sotozei_sw);
        QFETCH(int, tax_sw);
        global_ram ram = default_ram();
        ram.fee_sw = static_cast<std::uint8_t>(fee_sw);
        ram.mini_sw = static_cast<std::uint8_t>(mini_sw);
        ram.sotozei_sw = static_cast<std::uint8_t>(sotozei_sw);
        ram.tax_sw = static_cast<std::uint8_t>(tax_sw);
        session s(ram);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space}) {
            QStringList faults;
            with_window(*s.window, opener, [&](QWidget* w) {
                activate(w);
                settle();
                const std::set<QWidget*> selected = selected_options(w);
                // On the selected option of the window's first group, or on no option while
                // that group has none selected.
                QWidget* start = w->focusWidget();
                const QAbstractButton* expected = first_group_selection(w);
                if (!start || (expected ? start != expected : !!qobject_cast<QRadioButton*>(start)))
                    faults << QStringLiteral("opens with the focus on %1")
                                  .arg(start ? name_of(start) : QStringLiteral("nothing"));
                if (key == Qt::Key_Space) {
                    if (start) QTest::keyClick(start, key);
                    return;
                }
                std::set<QWidget*> reached;
                const int steps = static_cast<int>(w->findChildren<QWidget*>().size());
                for (int i = 0; i < steps; ++i) {
                    QWidget* at = QApplication::focusWidget();
                    if (!at) break;
                    QTest::keyClick(at, key);
                    if (QWidget* now = QApplication::focusWidget();
                        qobject_cast<QRadioButton*>(now))
                        reached.insert(now);
                }
                for (QWidget* option : reached)
                    if (!selected.count(option))
                        faults << QStringLiteral("%1 reaches the unselected %2")
                                      .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab",
                                           name_of(option));
                for (QWidget* option : selected)
                    if (!reached.count(option))
                        faults << QStringLiteral("%1 never reaches the selected %2")
                                      .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab",
                                           name_of(option));
            });
            QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
            QCOMPARE(ledger_text(s.window->ram()), ledger_text(ram));
        }
    }

    void the_balance_box_centres_its_text_like_the_other_boxes() {
        session s(default_ram());
        auto* k_money = find<QComboBox>(s.window.get(), "k_money");
        auto* t_total_tax = find<QLineEdit>(s.window.get(), "t_total_tax");
        // Digits alone: a comma would reach below them.
        k_money->setEditText(QStringLiteral("2000000"));
        t_total_tax->setText(QStringLiteral("2000000"));
        settle();
        QStringList faults;
        for (const auto& [what, box] :
             {std::pair{"k_money", k_money->lineEdit()}, std::pair{"t_total_tax", t_total_tax}})
            if (const QString fault = centring_fault(QString::fromLatin1(what), box);
                !fault.isEmpty())
                faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // The widest balances, whole at every scale: out of focus, the box shows the same
    // whether its cursor is at the start or at the end, which it would not if the text had to
    // scroll.
    void the_balance_box_shows_the_widest_figures_whole_data() {
        QTest::addColumn<QString>("balance");
        for (const char* balance :
             {"-2,147,483,548", "-2,147,483,648", "2,147,483,647", "-2147483648", "0"})
            QTest::newRow(balance) << QString::fromLatin1(balance);
    }

    void the_balance_box_shows_the_widest_figures_whole() {
        QFETCH(QString, balance);
        session s(default_ram());
        auto* k_money = find<QComboBox>(s.window.get(), "k_money");
        k_money->setEditText(balance);
        settle();
        QLineEdit* field = k_money->lineEdit();
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->cursorPosition(), 0);
        const QImage at_start = drawn_with_cursor_at(field, 0);
        const QImage at_end = drawn_with_cursor_at(field, static_cast<int>(balance.size()));
        QVERIFY2(at_start == at_end, "the text scrolls: it is wider than the box");
        QVERIFY(ink(at_start, 0, at_start.width() - 1).isValid());
        QCOMPARE(font_fault(QStringLiteral("k_money"), field->font()), QString());
    }

    // One condensing a column: the widest figure sets it, and every figure of the column is
    // drawn at that width; once the wide one is gone, the column is drawn plainly again.
    void a_columns_figures_share_one_width_data() {
        QTest::addColumn<QString>("opener");
        for (const char* opener : {"k_input", "k_kai", "k_uri"})
            QTest::newRow(opener) << QString::fromLatin1(opener);
    }

    void a_columns_figures_share_one_width() {
        QFETCH(QString, opener);
        session s(default_ram());
        QStringList faults;
        with_window(*s.window, opener, [&](QWidget* w) {
            for (QTableWidget* grid : w->findChildren<QTableWidget*>()) {
                set_cell_text(grid, 0, 1, QStringLiteral("-2,147,483,548"));
                for (int row = 1; row < grid->rowCount(); ++row)
                    set_cell_text(grid, row, 1, QStringLiteral("1,400"));
                faults << cell_faults(grid);
                const QFont first = grid->item(0, 1)->font();
                for (int row = 1; row < grid->rowCount(); ++row)
                    if (grid->item(row, 1)->font() != first)
                        faults << QStringLiteral("%1 (%2, 1) is drawn in another font than (0, 1)")
                                      .arg(grid->objectName())
                                      .arg(row);
                set_cell_text(grid, 0, 1, QStringLiteral("1,400"));
                for (int row = 0; row < grid->rowCount(); ++row)
                    if (grid->item(row, 1)->data(Qt::FontRole).isValid())
                        faults << QStringLiteral("%1 (%2, 1) stays condensed")
                                      .arg(grid->objectName())
                                      .arg(row);
            }
        });
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // A long number typed into a box, and the focus then moved on, shows its start again: the
    // sign and the first digits, not the last ones.
    void a_box_left_shows_the_start_of_its_text_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("flat table fee") << "m_fee"
                                        << "l_fix_fee0"
                                        << "100000000";
        QTest::newRow("flat table level") << "m_fee"
                                          << "l_fix_level0"
                                          << "-2147483648";
        QTest::newRow("tax rate") << "m_tax"
                                  << "t_tax_p"
                                  << "20.3155";
        QTest::newRow("buy price") << "k_kai"
                                   << "l_cost"
                                   << "-2147483648";
        QTest::newRow("deposit") << "k_input"
                                 << "l_add_cash"
                                 << "-2147483648";
    }

    void a_box_left_shows_the_start_of_its_text() {
        QFETCH(QString, opener);
        QFETCH(QString, box);
        QFETCH(QString, text);
        global_ram ram = default_ram();
        ram.fee_sw = 1; // the flat table open for typing
        session s(ram);
        QString fault;
        with_window(*s.window, opener, [&](QWidget* w) {
            auto* edit = find<QLineEdit>(w, qPrintable(box));
            activate(w);
            edit->setFocus();
            edit->selectAll();
            type_text(edit, text);
            settle();
            if (edit->text() != text || edit->cursorPosition() != text.size()) {
                fault = QStringLiteral("typing gave '%1', cursor at %2")
                            .arg(edit->text())
                            .arg(edit->cursorPosition());
                return;
            }
            QTest::keyClick(edit, Qt::Key_Tab);
            settle();
            if (edit->hasFocus())
                fault = QStringLiteral("Tab kept the focus");
            else if (edit->cursorPosition() != 0)
                fault = QStringLiteral("left with the cursor at %1").arg(edit->cursorPosition());
        });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // What the program writes into a box out of focus is shown from its start.
    void a_text_set_out_of_focus_shows_its_start() {
        session s(default_ram());
        auto* t_total_tax = find<QLineEdit>(s.window.get(), "t_total_tax");
        auto* k_money = find<QComboBox>(s.window.get(), "k_money");
        t_total_tax->setText(QStringLiteral("-2,147,483,648"));
        k_money->setEditText(QStringLiteral("-2,147,483,648"));
        settle();
        QCOMPARE(t_total_tax->cursorPosition(), 0);
        QCOMPARE(k_money->lineEdit()->cursorPosition(), 0);
    }

    // Enter and the keypad's Enter press the focused command button of every window, once.
    void enter_presses_the_focused_button_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes"); // the button closes its window
        QTest::addColumn<bool>("keypad");
        const struct {
            const char* window;
            const char* opener;
            const char* button;
            bool closes;
        } rows[] = {
            {"main", "", "k_tax_clear", false},  {"in_out", "k_input", "k_keisan", false},
            {"buy", "k_kai", "k_keisan", false}, {"sell", "k_uri", "k_keisan", false},
            {"fee", "m_fee", "k_cancel", true},  {"tax", "m_tax", "k_cancel", true},
        };
        for (const auto& r : rows)
            for (const bool keypad : {false, true})
                QTest::addRow("%s, %s", r.window, keypad ? "keypad Enter" : "Enter")
                    << QString::fromLatin1(r.opener) << QString::fromLatin1(r.button) << r.closes
                    << keypad;
    }

    void enter_presses_the_focused_button() {
        QFETCH(QString, opener);
        QFETCH(QString, button);
        QFETCH(bool, closes);
        QFETCH(bool, keypad);
        session s(default_ram());
        QStringList clicked;
        bool visible_after = false;
        with_window(*s.window, opener, [&](QWidget* w) {
            activate(w);
            auto* pressed = find<QPushButton>(w, qPrintable(button));
            pressed->setFocus();
            settle();
            click_spies spies(w);
            QTest::keyClick(pressed, keypad ? Qt::Key_Enter : Qt::Key_Return,
                            keypad ? Qt::KeypadModifier : Qt::NoModifier);
            settle();
            clicked = spies.clicked();
            visible_after = w->isVisible();
        });
        QCOMPARE(clicked, QStringList{button});
        QCOMPARE(visible_after, !closes);
    }

    // Enter in a text box presses nothing, there being no default button; Escape there is the
    // window's cancel button, and the main window, which has none, ignores it.
    void enter_in_a_box_does_nothing_and_escape_cancels_data() { add_every_window(); }

    void enter_in_a_box_does_nothing_and_escape_cancels() {
        QFETCH(QString, opener);
        session s(default_ram());
        QStringList faults;
        with_window(*s.window, opener, [&](QWidget* w) {
            activate(w);
            QLineEdit* box = nullptr;
            for (QLineEdit* edit : w->findChildren<QLineEdit*>())
                if (!edit->isReadOnly() && edit->isVisible() && edit->isEnabled()) box = edit;
            if (!box) {
                faults << QStringLiteral("no box to type in");
                return;
            }
            box->setFocus();
            settle();
            click_spies spies(w);
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(box, key,
                                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            settle();
            if (!spies.clicked().isEmpty())
                faults << QStringLiteral("pressed %1").arg(spies.clicked().join(QLatin1Char(' ')));
            if (!w->isVisible()) faults << QStringLiteral("the window closed");
            QTest::keyClick(box, Qt::Key_Escape);
            settle();
            const bool dialog = qobject_cast<QDialog*>(w) != nullptr;
            const QStringList wanted =
                dialog ? QStringList{QStringLiteral("k_cancel")} : QStringList{};
            if (spies.clicked() != wanted)
                faults << QStringLiteral("Escape pressed '%1'")
                              .arg(spies.clicked().join(QLatin1Char(' ')));
            if (w->isVisible() == dialog) faults << QStringLiteral("Escape left it as it was");
        });
        QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    }

    // Within each window every access key is one control's, and within each menu one item's;
    // the journal's windows too.
    void access_keys_are_unique_in_each_window_data() {
        add_every_window();
        QTest::newRow("history") << QStringLiteral("m_history");
        QTest::newRow("holdings") << QStringLiteral("m_holdings");
        QTest::newRow("import") << QStringLiteral("m_import");
    }

    void access_keys_are_unique_in_each_window() {
        QFETCH(QString, opener);
        session s(default_ram());
        QStringList clashes{QStringLiteral("not looked at")};
        with_window(*s.window, opener, [&](QWidget* w) { clashes = access_key_clashes(w); });
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }

    // Escape closes the journal's windows as their close button does.
    void escape_closes_the_journal_windows_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("history") << QStringLiteral("m_history");
        QTest::newRow("holdings") << QStringLiteral("m_holdings");
        QTest::newRow("import") << QStringLiteral("m_import");
    }

    void escape_closes_the_journal_windows() {
        QFETCH(QString, opener);
        session s(default_ram());
        bool closed = false;
        with_window(*s.window, opener, [&](QWidget* w) {
            activate(w);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                            Qt::Key_Escape);
            settle();
            closed = !w->isVisible();
        });
        QVERIFY(closed);
    }

    // A text box's context menu in the user's language: Qt's own Japanese under a Japanese
    // locale, its English under any other.
    void context_menus_speak_the_locales_language() {
        session s(default_ram());
        QStringList texts;
        for (QLineEdit* box : {find<QLineEdit>(s.window.get(), "t_total_tax"),
                               find<QComboBox>(s.window.get(), "k_money")->lineEdit()}) {
            const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        const bool japanese = QLocale::system().language() == QLocale::Japanese;
        const QStringList expected =
            japanese
                ? QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                              "貼り付け(&P)", "削除",         "すべてを選択"}
                : QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
        QCOMPARE(texts, expected + expected);
        // Qt's own dialogs too, such as the file dialog the exports ask for a file in.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog.labelText(QFileDialog::FileName),
                 japanese ? QStringLiteral("ファイル名(&N):") : QStringLiteral("File &name:"));
    }
};

TORUMEA_UI_TEST_MAIN(window_look_test)
#include "window_look_test.moc"
