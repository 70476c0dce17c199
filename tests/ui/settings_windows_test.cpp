// The commission and transfer tax settings windows, opened through the main window's menu.
#include "tests/ui/ui_test_support.h"

#include "core/journal/journal.h"
#include "core/ledger/file_rw.h"
#include "core/trades/trade_runs.h"
#include "ui/main_window.h"
#include "ui/toolkit/toolkit.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace torumea;
using namespace torumea::testing;

namespace {

// Boxes of the rate-based schedule, which is locked while the flat table is in force. locks_for
// walks them as a group, so a box added to the schedule has to be added here or its lock goes
// unchecked.
const char* const schedule_boxes[] = {"l_nari_ritu", "l_sasi_ritu", "l_nari_mini",
                                      "l_sasi_mini", "l_nari_max",  "l_sasi_max"};

// Builds the names of the flat table's twenty boxes, a bound and a fee for rows 0 to 9. They are
// std::string because they are put together at run time; callers keep the string alive while they
// use c_str().
std::vector<std::string> table_boxes() {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("l_fix_level" + std::to_string(i));
        names.push_back("l_fix_fee" + std::to_string(i));
    }
    return names;
}

// Opens the dialog of a menu item and lets act drive it. act is to close it; one left open
// is reported and closed so the test goes on.
void through_menu(main_window& window, const char* item, const std::function<void(QDialog*)>& act) {
    // The dialog is modal, so this returns once it is closed, and act may therefore capture the
    // test's locals by reference. A QCOMPARE that fails inside act leaves only act, with the
    // dialog still open, which is the case handled after the run.
    const dialog_run run = in_dialog(&window, item, [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) act(dialog);
    });
    // QVERIFY returns from this helper only. The test that called it runs on, although it is
    // already marked as failed.
    QVERIFY(run.came_up);
    if (!run.closed_by_act)
        watchdog::report(QStringLiteral("the dialog of '%1' was left open").arg(item));
}

// Callers use the result at once without a null check, so name has to be the object name of a
// plain line edit. The sell window's combo boxes are reached through QComboBox::lineEdit()
// instead.
QLineEdit* box(const QWidget* dialog, const char* name) {
    return find<QLineEdit>(dialog, name);
}

// Replaces the text as a user does: everything selected, then typed over.
void retype(QWidget* dialog, const char* name, const QString& text) {
    // With the whole text selected, the first character typed replaces it, so the edit signals a
    // user would cause are sent too; setText would also get past a read-only box.
    QLineEdit* edit = box(dialog, name);
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text sends no key and would leave the old value standing, so the selection
    // is deleted with a key instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        type_text(edit, text);
}

void click(const QWidget* dialog, const char* name) {
    // QAbstractButton covers both options and push buttons. A radio button takes clicks only on
    // its indicator and label, and its widget may be far wider than its caption, so the middle
    // could miss. Half the height from the left edge falls on the indicator.
    auto* button = find<QAbstractButton>(dialog, name);
    // On the indicator of an option, in the middle of a button.
    const QPoint at = qobject_cast<QRadioButton*>(button)
                          ? QPoint(button->height() / 2, button->height() / 2)
                          : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// -1: no option of the group selected.
int selected_option(const QWidget* dialog, const char* group) {
    // QButtonGroup::checkedId gives -1 by itself when no button is checked. The tests compare the
    // id directly with the switch value, so the ids of a group have to stay 0 and 1.
    return find<QButtonGroup>(dialog, group)->checkedId();
}

// A lock has to work and to show: the box refuses edits and its background has the colour of a
// button. The colours come from the application's palette for this kind of widget, not from the
// box's own palette, which is what is being checked.
bool looks_locked(const QLineEdit* edit) {
    const QPalette system = QApplication::palette(edit);
    return is_locked(edit) &&
           edit->palette().color(QPalette::Base) == system.color(QPalette::Button);
}

// Not the plain opposite of looks_locked. A read-only box with a white background, or a grey one
// that takes typing, satisfies neither, so locks_for fails whichever schedule is in force.
bool looks_editable(const QLineEdit* edit) {
    const QPalette system = QApplication::palette(edit);
    return !is_locked(edit) &&
           edit->palette().color(QPalette::Base) == system.color(QPalette::Base);
}

// True when the schedule is locked and the table editable (flat), or the other way round.
bool locks_for(const QWidget* dialog, bool flat) {
    // Stays true only if the six schedule boxes and the twenty table boxes are all in the expected
    // state. l_more and l_sotozei_ritu belong to neither group and are not looked at.
    bool right = true;
    for (const char* name : schedule_boxes)
        right =
            right && (flat ? looks_locked(box(dialog, name)) : looks_editable(box(dialog, name)));
    for (const std::string& name : table_boxes()) {
        const QLineEdit* edit = box(dialog, name.c_str());
        right = right && (flat ? looks_editable(edit) : looks_locked(edit));
    }
    return right;
}

// Converts position and size separately, so the width is the rounded width in twips and not the
// distance between two rounded edges. A layout that rounds the other way can differ by a pixel and
// fail the geometry checks.
QRect px(twips_rect r) {
    return {twips_to_px(r.left), twips_to_px(r.top), twips_to_px(r.width), twips_to_px(r.height)};
}

// Counts labels whose whole text is the given one, at any depth below the dialog. "円" therefore
// does not count "円まで" or "円以上".
int labels_reading(const QWidget* dialog, const char* text) {
    int count = 0;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == QString::fromUtf8(text)) ++count;
    return count;
}

// A buy of 2,000 yen x 100 at market: 200,000 yen, 1,400 at the default rate, 250 by the
// default flat table.
buy_figures next_buy(const global_ram& ram) {
    // By the default schedule 0.1 % of 200,000 is only 200, so the minimum of 1,400 applies. A run
    // that yields no buy gives empty figures here, so the comparison fails instead of an empty
    // optional being read.
    const buy_run run = run_buy(ram, "0", "2000", "100", order_kind::market);
    return run.buy.value_or(buy_figures{});
}

// A sale of 1,000 shares bought at 1,000 and sold at 1,200 at market: a gain of 197,200.
std::int32_t next_sale_tax(const global_ram& ram) {
    // 0.1 % of 1,000,000 and of 1,200,000 is 1,000 and 1,200, both raised to the minimum of 1,400.
    // The gain is 200,000 - 2,800 = 197,200.
    const sell_run run =
        run_sell(ram, "0", "1000", "1200", "1000", order_kind::market, order_kind::market);
    // -1 marks a run without a sale. It equals none of the expected taxes, so a refused run cannot
    // pass as a sale taxed at 0.
    return run.sell ? run.sell->transfer_tax : -1;
}

// The refusal's note: shown with the reason just below the box, whole inside the window, its
// text not cut.
bool note_below(QWidget* dialog, const QLineEdit* refused, const QString& reason) {
    // The box may sit inside a group frame, so its corner is mapped to the dialog. The note's
    // geometry is taken as it is, which is right only while the note is a direct child of the
    // dialog.
    const QLabel* note = find<QLabel>(dialog, "refusal_note");
    const QRect box_rect(refused->mapTo(dialog, QPoint(0, 0)), refused->size());
    const QRect note_rect = note->geometry();
    // Measured in the note's own font. The check below takes the label's margin off both sides,
    // because a QLabel draws its text inside it. QRect::bottom() is the last row inside the box,
    // so bottom() + 1 is the first row under it.
    const int text_width = note->fontMetrics().horizontalAdvance(reason);
    return note->isVisible() && note->text() == reason &&
           note_rect.top() == box_rect.bottom() + 1 && dialog->rect().contains(note_rect) &&
           note->contentsRect().width() - 2 * note->margin() >= text_width;
}

// A push button's caption, mnemonic aside, fits inside the style's margins.
bool caption_fits(const QPushButton* button) {
    // The style's margin is asked for this very button, since it depends on the platform style. It
    // is applied to the width only; for the height it is enough that the text is no taller than
    // the button.
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    // TextShowMnemonic leaves the ampersand out of the measure, so "現在の税率(&N)" is measured as the
    // "現在の税率(N)" that is drawn.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return text.width() + 2 * margin <= button->width() && text.height() <= button->height();
}

// One value is written to the three switches of the commission window alike. selected is the
// option id expected in their groups, -1 for none, and flat tells which schedule is expected to be
// open.
struct opening_switches {
    const char* name;
    std::uint8_t value;
    int selected;
    bool flat;
};

// The pointer to member lets one test body read and set whichever switch the option stands for.
// The figures are those of next_buy once the window is gone, so they show that the kept switch is
// really used.
struct kept_option {
    const char* name;
    const char* option;
    std::uint8_t global_ram::*field;
    bool by_close_box;
    std::int32_t commission, consumption_tax; // of the next buy
};

// The steps run in order. A null text means a click on an option of that name, while "" is a real
// entry that empties the box. The two must not be swapped: a null text would never reach retype.
struct bad_fee_box {
    const char* name;
    std::vector<std::pair<const char*, const char*>> steps;
    const char* focused;
    const char* reason; // shown beside the focused box
};

struct typed_rate {
    const char* name;
    const char* typed;
    std::int32_t stored;   // tax_p, the whole per cent
    std::int32_t sale_tax; // on the next sale's gain of 197,200
    const char* shown;     // when the window opens again
};

} // namespace

// The cases of the data-driven tests.
Q_DECLARE_METATYPE(opening_switches)
Q_DECLARE_METATYPE(kept_option)
Q_DECLARE_METATYPE(bad_fee_box)
Q_DECLARE_METATYPE(typed_rate)

class settings_windows_test : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test row, as cleanup runs after it, so a report left by one row is not
    // meant to reach the next.
    void init() { watchdog::start(); }
    // Where through_menu's reports come to light: a test whose own checks passed still fails here
    // if the watchdog has something to tell. The second call only supplies the message.
    void cleanup() { QVERIFY2(watchdog::check().isEmpty(), qPrintable(watchdog::check())); }

    // Confirming what is stored posts nothing: no journal row, no save. An option picked
    // before is posted once, and the boxes confirmed after it keep it.
    void an_unchanged_window_posts_nothing_data() {
        // Both windows share one test body, so the names of the menu item, the confirming button
        // and an option that differs from the default are passed as data.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("option");
        QTest::newRow("commission") << "m_fee"
                                    << "k_return"
                                    << "k_sotozei_sw_1";
        QTest::newRow("transfer tax") << "m_tax"
                                      << "k_ok"
                                      << "k_tax_sw_1";
    }

    void an_unchanged_window_posts_nothing() {
        QFETCH(QString, item);
        QFETCH(QString, confirm);
        QFETCH(QString, option);
        session s(default_ram());
        main_window& window = *s.window;
        // Counted after the session has opened the ledger, so rows written on opening are not
        // taken for postings of the dialog.
        const std::int64_t rows = window.book()->row_count();
        // A save of unchanged settings would write the same text, which comparing contents could
        // not tell from no save. The modification time can.
        const std::filesystem::file_time_type saved =
            std::filesystem::last_write_time(s.folder.ledger());
        // The temporary byte array lives until the end of the full expression, and through_menu
        // does not return before the dialog is closed, so the pointer stays valid throughout.
        const auto open = [&](const std::function<void(QDialog*)>& act) {
            through_menu(window, item.toLatin1().constData(), act);
        };
        open([&](QDialog* dialog) { click(dialog, confirm.toLatin1().constData()); });
        QCOMPARE(window.book()->row_count(), rows);
        QCOMPARE(std::filesystem::last_write_time(s.folder.ledger()), saved);
        QCOMPARE(ledger_text(window.ram()), ledger_text(default_ram()));

        // The click on the option posts it at once and the confirmation finds nothing left to
        // change. Hence one more row below, not two.
        open([&](QDialog* dialog) {
            click(dialog, option.toLatin1().constData());
            click(dialog, confirm.toLatin1().constData());
        });
        QCOMPARE(window.book()->row_count(), rows + 1);
        // Both branches name a field, so the conditional is itself assignable and sets the one
        // switch this row of data picked.
        global_ram expected = default_ram();
        (item == "m_fee" ? expected.sotozei_sw : expected.tax_sw) = 1;
        QCOMPARE(ledger_text(window.ram()), ledger_text(expected));
        // The file is read while the window is still open: the posting is already saved without
        // waiting for the window to close.
        QCOMPARE(s.folder.read_text(), ledger_text(expected));
    }

    // Pins the window's contents, captions and layout as opened from the default ledger, then
    // confirms it and expects the same settings back. That catches a value that changes merely by
    // being shown and read again, such as 0.125.
    void fee_window_opens_with_the_defaults_and_confirms_them_unchanged() {
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_fee", [](QDialog* fee) {
            QCOMPARE(fee->objectName(), QStringLiteral("fee"));
            QCOMPARE(fee->windowTitle(), QStringLiteral("手数料設定"));
            QCOMPARE(fee->size(), QSize(twips_to_px(5745), twips_to_px(6600)));

            // Rows 6 to 8 of the table are unused by default and show 0, not an empty box, since
            // an empty box is refused on confirming.
            const struct {
                const char* name;
                const char* text;
            } shown[] = {
                {"l_nari_ritu", "0.1"},  {"l_sasi_ritu", "0.125"},
                {"l_nari_mini", "1400"}, {"l_sasi_mini", "2000"},
                {"l_nari_max", "20000"}, {"l_sasi_max", "20000"},
                {"l_more", "0"},         {"l_fix_level0", "100000"},
                {"l_fix_fee0", "200"},   {"l_fix_level5", "30000000"},
                {"l_fix_fee5", "1500"},  {"l_fix_level6", "0"},
                {"l_fix_fee6", "0"},     {"l_fix_level7", "0"},
                {"l_fix_fee7", "0"},     {"l_fix_level8", "0"},
                {"l_fix_fee8", "0"},     {"l_fix_level9", "30000000"},
                {"l_fix_fee9", "1575"},
            };
            for (const auto& s : shown)
                QCOMPARE(box(fee, s.name)->text(), QString::fromUtf8(s.text));
            QCOMPARE(selected_option(fee, "k_sw"), 0);
            QCOMPARE(selected_option(fee, "k_mini_sw"), 0);
            QCOMPARE(selected_option(fee, "k_sotozei_sw"), 0);
            // No rate of its own: the 5 % of the 66-line layout, shown greyed.
            QCOMPARE(box(fee, "l_sotozei_ritu")->text(), QString());
            QCOMPARE(box(fee, "l_sotozei_ritu")->placeholderText(), QStringLiteral("5"));
            QVERIFY(locks_for(fee, false));
            QVERIFY(looks_editable(box(fee, "l_more")));

            for (const char* name : schedule_boxes)
                QCOMPARE(box(fee, name)->alignment(), Qt::AlignCenter);
            QCOMPARE(box(fee, "l_more")->alignment(), Qt::AlignCenter);
            for (const std::string& name : table_boxes())
                QCOMPARE(box(fee, name.c_str())->alignment(), Qt::AlignRight | Qt::AlignVCenter);

            // Geometry in Qt is relative to the parent widget. That is why options in different
            // frames can share coordinates like 120, 120, while the two buttons at the bottom are
            // placed in the window itself.
            const struct {
                const char* name;
                const char* caption;
                twips_rect rect; // relative to its frame, or to the window
            } controls[] = {
                {"k_sw_0", "定率", {120, 120, 735, 255}},
                {"k_sw_1", "定額", {120, 1200, 675, 255}},
                {"k_mini_sw_0", "下限は割引無し", {2880, 120, 1575, 255}},
                {"k_mini_sw_1", "下限も割引く", {2880, 480, 1575, 255}},
                {"k_sotozei_sw_0", "内税", {1200, 120, 855, 255}},
                {"k_sotozei_sw_1", "外税", {3120, 120, 735, 255}},
                {"k_return", "決定(&X)", {840, 6120, 975, 375}},
                {"k_cancel", "取消(&D)", {3600, 6120, 975, 375}},
            };
            for (const auto& c : controls) {
                auto* button = find<QAbstractButton>(fee, c.name);
                QCOMPARE(button->text(), QString::fromUtf8(c.caption));
                QCOMPARE(button->geometry(), px(c.rect));
            }
            // In a QDialog, Enter typed in a line edit presses the default button, and push
            // buttons become candidates for it by themselves. With both properties off, Enter in a
            // box neither confirms nor cancels through these two.
            for (const char* name : {"k_return", "k_cancel"}) {
                auto* button = find<QPushButton>(fee, name);
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            const struct {
                const char* name;
                twips_rect rect;
            } boxes[] = {
                {"l_nari_ritu", {840, 240, 735, 270}},  {"l_sasi_max", {3840, 600, 855, 270}},
                {"l_fix_level0", {240, 120, 975, 270}}, {"l_fix_fee9", {2040, 3360, 975, 270}},
                {"l_more", {1200, 120, 975, 270}},      {"l_sotozei_ritu", {3870, 120, 540, 270}},
            };
            for (const auto& b : boxes) QCOMPARE(box(fee, b.name)->geometry(), px(b.rect));

            // The counts follow the table: nine rows end at a bound, "円まで", the last starts from
            // one, "円以上", and the ten fees have a "円" each.
            const struct {
                const char* text;
                int count;
            } labels[] = {{"成り行き", 1}, {"指値", 1},   {"％", 4},     {"下限", 2},
                          {"上限", 2},     {"円まで", 9}, {"円以上", 1}, {"円", 10}};
            for (const auto& l : labels) QCOMPARE(labels_reading(fee, l.text), l.count);
            QStringList frames;
            for (const QGroupBox* frame : fee->findChildren<QGroupBox*>()) frames << frame->title();
            // Sorted so the order in which the frames were created does not matter. The two frames
            // without a title come first.
            frames.sort();
            QCOMPARE(frames, QStringList({"", "", "更に割り引き", "消費税"}));

            click(fee, "k_return");
            QVERIFY(!fee->isVisible());
        });
        QCOMPARE(ledger_text(window.ram()), ledger_text(default_ram()));
    }

    // A switch the file holds outside 0 and 1 selects no option, and the boxes open for
    // editing are those of the schedule the commission is taken from: only fee_sw 1 is the
    // flat table (flat_table_in_force), so 2, 7 and 255 leave the rate-based schedule open.
    void fee_window_opens_with_the_ledger_switches_data() {
        add_rows<opening_switches>({
            {"switches at 1", 1, 1, true},
            {"switches at 2", 2, -1, false},
            {"switches at 7", 7, -1, false},
            {"switches at 255", 255, -1, false},
            {"switches at 0", 0, 0, false},
        });
    }

    void fee_window_opens_with_the_ledger_switches() {
        QFETCH(opening_switches, c);
        global_ram ram = default_ram();
        // The switches are unsigned bytes, so 255 is the largest value the ledger structure can
        // hold for them.
        ram.fee_sw = ram.mini_sw = ram.sotozei_sw = c.value;
        session s(ram);
        main_window& window = *s.window;
        through_menu(window, "m_fee", [&](QDialog* fee) {
            for (const char* group : {"k_sw", "k_mini_sw", "k_sotozei_sw"})
                QCOMPARE(selected_option(fee, group), c.selected);
            QVERIFY(locks_for(fee, c.flat));
            QCOMPARE(box(fee, "l_nari_ritu")->text(), QStringLiteral("0.1"));
            // A locked box takes no typing.
            const char* locked = c.flat ? "l_nari_max" : "l_fix_fee0";
            // Picks a box of the schedule that is not in force. The typed 9 would be added to the
            // text if the lock were only a matter of colour.
            const QString before = box(fee, locked)->text();
            QTest::keyClicks(box(fee, locked), "9");
            QCOMPARE(box(fee, locked)->text(), before);
            click(fee, "k_cancel");
        });
        // A switch outside 0 and 1 has to survive opening and cancelling as it is; the window must
        // not turn a 7 into the 0 it behaves like.
        QCOMPARE(ledger_text(window.ram()), ledger_text(ram));
        // The schedule left open is the one the next trade is priced by.
        QCOMPARE(next_buy(window.ram()).commission, c.flat ? 250 : 1400);
    }

    void switching_the_schedule_swaps_the_locks_and_keeps_typed_text() {
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_fee", [&](QDialog* fee) {
            // Typed while the schedule is still open. The switch to the table follows without a
            // confirmation, so this text exists only in the box until the window is confirmed.
            retype(fee, "l_nari_ritu", "0.2");
            click(fee, "k_sw_1");
            // The option reaches the settings at the click, before 決定, whereas the typed rate does
            // not.
            QCOMPARE(int(window.ram().fee_sw), 1);
            QVERIFY(locks_for(fee, true));
            QCOMPARE(box(fee, "l_nari_ritu")->text(), QStringLiteral("0.2"));

            retype(fee, "l_fix_level6", "250000");
            retype(fee, "l_fix_fee6", "300");
            // Back and forth once more, this time with text in the table: locking a box must not
            // reset what was typed into it.
            click(fee, "k_sw_0");
            QCOMPARE(int(window.ram().fee_sw), 0);
            QVERIFY(locks_for(fee, false));
            QCOMPARE(box(fee, "l_fix_fee6")->text(), QStringLiteral("300"));

            // The rate typed under the schedule is stored although its box is locked now.
            click(fee, "k_sw_1");
            click(fee, "k_return");
        });
        // Both the box that is locked on confirming and the table's boxes are stored. The bound
        // 250,000 in row 6 is lower than that of row 5 and is still kept where it was typed, so
        // the rows are not sorted.
        global_ram expected = default_ram();
        expected.fee_sw = 1;
        expected.nari_ritu = 0.2f;
        expected.fix_level[6] = 250000;
        expected.fix_fee[6] = 300;
        QCOMPARE(ledger_text(window.ram()), ledger_text(expected));
    }

    void option_choices_stay_when_typed_text_is_dropped_data() {
        // The flat table charges 250 for the 200,000 yen buy. With the tax added, 5 % of 1,400 is
        // 70. The discounted minimum stays at 1,400 because the stored discount is 0 and the 50
        // typed into l_more is dropped.
        add_rows<kept_option>({
            {"flat table, cancel", "k_sw_1", &global_ram::fee_sw, false, 250, 0},
            {"consumption tax added, close box", "k_sotozei_sw_1", &global_ram::sotozei_sw, true,
             1400, 70},
            {"minimum discounted, cancel", "k_mini_sw_1", &global_ram::mini_sw, false, 1400, 0},
        });
    }

    void option_choices_stay_when_typed_text_is_dropped() {
        QFETCH(kept_option, c);
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_fee", [&](QDialog* fee) {
            click(fee, c.option);
            retype(fee, "l_more", "50");
            retype(fee, "l_fix_fee1", "999");
            // QDialog treats its close box as a rejection, so both ways out have to drop the typed
            // text and keep the option.
            if (c.by_close_box)
                fee->close();
            else
                click(fee, "k_cancel");
        });
        QCOMPARE(int(window.ram().*c.field), 1);
        global_ram expected = default_ram();
        expected.*c.field = 1;
        QCOMPARE(ledger_text(window.ram()), ledger_text(expected));
        const buy_figures buy = next_buy(window.ram());
        QCOMPARE(buy.commission, c.commission);
        QCOMPARE(buy.consumption_tax, c.consumption_tax);
    }

    // Nothing is stored, the window stays open and the first bad box in storing order is
    // focused with its text selected. An empty text names an option to choose.
    void a_box_that_is_not_a_number_stores_nothing_data() {
        // Several rows hold two bad boxes to pin the order of checking, which is not the order of
        // typing: l_sasi_mini comes before l_nari_max, and l_fix_fee2 before l_fix_level3, as the
        // table is read row by row. A locked box is checked as well. 2147483648 is one more than a
        // 32-bit integer holds, and 1e39 is more than a float holds.
        add_rows<bad_fee_box>({
            {"letters in a rate",
             {{"l_more", "5"}, {"l_nari_ritu", "abc"}},
             "l_nari_ritu",
             "数値だけを入力してください"},
            {"first bad box in storing order",
             {{"l_nari_max", "x"}, {"l_sasi_mini", "y"}, {"l_nari_ritu", "0.3"}},
             "l_sasi_mini",
             "数値だけを入力してください"},
            {"empty box",
             {{"l_sasi_max", ""}, {"l_more", "1e39"}},
             "l_sasi_max",
             "数値を入力してください"},
            {"bad box locked by the table",
             {{"l_sasi_ritu", "abc"}, {"k_sw_1", nullptr}, {"l_fix_fee9", "3000"}},
             "l_sasi_ritu",
             "数値だけを入力してください"},
            {"bound beyond range",
             {{"k_sw_1", nullptr}, {"l_fix_level3", "2147483648"}, {"l_more", "q"}},
             "l_fix_level3",
             "入力できる範囲を超えています"},
            {"fee row before the level row after it",
             {{"k_sw_1", nullptr}, {"l_fix_level3", "x"}, {"l_fix_fee2", "y"}},
             "l_fix_fee2",
             "数値だけを入力してください"},
            {"consumption tax rate",
             {{"l_more", "5"}, {"l_sotozei_ritu", "10％"}},
             "l_sotozei_ritu",
             "数値だけを入力してください"},
        });
    }

    void a_box_that_is_not_a_number_stores_nothing() {
        QFETCH(bad_fee_box, c);
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_fee", [&](QDialog* fee) {
            QString bad;
            // Text steps and option steps share one list because the order matters: a schedule box
            // has to be filled before k_sw_1 locks it, and a table box after k_sw_1 opens it.
            for (const auto& [name, text] : c.steps) {
                if (!text) {
                    click(fee, name);
                    continue;
                }
                retype(fee, name, QString::fromUtf8(text));
                // Remembers what was typed into the box expected to be refused, to check later
                // that the refusal left it untouched. The names are C strings, so they are
                // compared by content and not by address.
                if (!std::strcmp(name, c.focused)) bad = QString::fromUtf8(text);
            }
            // Taken after the steps, since an option clicked among them has already changed the
            // settings. Only the confirmation has to leave them alone.
            const std::string before = ledger_text(window.ram());
            click(fee, "k_return");
            settle();
            QVERIFY(fee->isVisible());
            QCOMPARE(ledger_text(window.ram()), before);
            QCOMPARE(fee->focusWidget(), box(fee, c.focused));
            QCOMPARE(box(fee, c.focused)->text(), bad);
            // The whole text is selected, so typing replaces it. For the empty box both sides are
            // empty strings.
            QCOMPARE(box(fee, c.focused)->selectedText(), bad);
            // The reason beside the box, until it is edited.
            QCOMPARE(box(fee, c.focused)->toolTip(), QString::fromUtf8(c.reason));
            QVERIFY(note_below(fee, box(fee, c.focused), QString::fromUtf8(c.reason)));
            // In the row where the table locks the bad box, typing cannot change it, so there is
            // no edit to take the reason away.
            if (!box(fee, c.focused)->isReadOnly()) {
                QTest::keyClicks(box(fee, c.focused), "1");
                QCOMPARE(box(fee, c.focused)->toolTip(), QString());
                QVERIFY(!find<QLabel>(fee, "refusal_note")->isVisible());
            }
            // The refused window is still open, and through_menu would report it if it were left
            // so.
            click(fee, "k_cancel");
        });
    }

    void tax_window_opens_with_the_defaults() {
        session s(default_ram());
        main_window& window = *s.window;
        // The lambda captures nothing, as it only compares the dialog with constants; what the
        // window leaves in the settings is checked after it has closed.
        through_menu(window, "m_tax", [](QDialog* tax) {
            QCOMPARE(tax->objectName(), QStringLiteral("tax"));
            QCOMPARE(tax->windowTitle(), QStringLiteral("譲渡税の設定"));
            // Wider than the layout of the 66-line days by the row's 現在の税率 button.
            QCOMPARE(tax->size(), QSize(twips_to_px(3690), twips_to_px(1920)));
            QCOMPARE(selected_option(tax, "k_tax_sw"), 0);
            QCOMPARE(box(tax, "t_tax_p")->text(), QStringLiteral("10"));
            QCOMPARE(box(tax, "t_tax_p")->alignment(), Qt::AlignCenter);
            QCOMPARE(box(tax, "t_tax_p")->geometry(), px({1200, 960, 735, 270}));
            QCOMPARE(labels_reading(tax, "税率(%)："), 1);

            const struct {
                const char* name;
                const char* caption;
                twips_rect rect;
            } controls[] = {
                {"k_tax_sw_0", "源泉徴収にする(確定申告不要)", {120, 120, 2895, 255}},
                {"k_tax_sw_1", "確定申告する", {120, 480, 2775, 180}},
                {"k_ok", "決定(&X)", {120, 1440, 975, 375}},
                {"k_cancel", "取消(&C)", {1800, 1440, 975, 375}},
            };
            for (const auto& c : controls) {
                auto* button = find<QAbstractButton>(tax, c.name);
                QCOMPARE(button->text(), QString::fromUtf8(c.caption));
                QCOMPARE(button->geometry(), px(c.rect));
            }
            // Walks the focus chain from the first option. Widgets that take no focus, such as
            // labels and frames, are skipped, and the do loop moves on at least once so it does
            // not stop at its start. Another focusable widget between two of the listed ones fails
            // the comparison, so 現在の税率 must not stand there as one.
            QWidget* at = find<QWidget>(tax, "k_tax_sw_0");
            for (const char* name : {"k_tax_sw_1", "t_tax_p", "k_ok", "k_cancel"}) {
                do at = at->nextInFocusChain();
                while (at->focusPolicy() == Qt::NoFocus);
                QCOMPARE(at, find<QWidget>(tax, name));
            }
            click(tax, "k_cancel");
        });
        QCOMPARE(ledger_text(window.ram()), ledger_text(default_ram()));
    }

    void a_confirmed_rate_is_used_by_the_next_sale_data() {
        // The tax is taken from the exact rate: 19.5 % of 197,200 is 38,454, and 20.315 % is
        // 40,061.18, cut to 40,061. The whole per cent stored beside it rounds a half to the even
        // number, so 19.5 goes up to 20 and 20.5 goes down to 20.
        add_rows<typed_rate>({
            {"whole", "20", 20, 39440, "20"},
            {"half below", "19.5", 20, 38454, "19.5"},
            {"half above", "20.5", 20, 40426, "20.5"},
            {"today's", "20.315", 20, 40061, "20.315"},
            {"today's typed full-width", "２０．３１５", 20, 40061, "20.315"},
            {"whole with decimals", "20.000", 20, 39440, "20"},
        });
    }

    void a_confirmed_rate_is_used_by_the_next_sale() {
        QFETCH(typed_rate, c);
        session s(default_ram());
        main_window& window = *s.window;
        // The default rate of 10 % first, so that the figure after confirming is known to come
        // from the typed rate.
        QCOMPARE(next_sale_tax(window.ram()), 19720);
        through_menu(window, "m_tax", [&](QDialog* tax) {
            retype(tax, "t_tax_p", QString::fromUtf8(c.typed));
            click(tax, "k_ok");
            QVERIFY(!tax->isVisible());
        });
        QCOMPARE(window.ram().tax_p, c.stored);
        QCOMPARE(next_sale_tax(window.ram()), c.sale_tax);
        // Opened again to see that the box is filled from the exact rate. Filled from tax_p alone
        // it would show 20 for 19.5, 20.5 and 20.315.
        through_menu(window, "m_tax", [&](QDialog* tax) {
            QCOMPARE(box(tax, "t_tax_p")->text(), QString::fromUtf8(c.shown));
            click(tax, "k_cancel");
        });
    }

    void a_whole_rate_clears_the_exact_one() {
        // Starts from a ledger that holds both forms of the rate. The exact one is in thousandths
        // of a per cent, so 20315 is 20.315 %.
        global_ram ram = default_ram();
        ram.tax_p = 20;
        ram.tax_p_milli = 20315;
        session s(ram);
        main_window& window = *s.window;
        // The exact rate takes precedence while it is there: tax_p alone would give 39,440.
        QCOMPARE(next_sale_tax(window.ram()), 40061);
        through_menu(window, "m_tax", [](QDialog* tax) {
            QCOMPARE(box(tax, "t_tax_p")->text(), QStringLiteral("20.315"));
            retype(tax, "t_tax_p", "20");
            click(tax, "k_ok");
        });
        // tax_p is 20 before and after, so it cannot show the change. Had the exact rate stayed,
        // the next sale would still be taxed 40,061.
        QCOMPARE(window.ram().tax_p_milli, std::nullopt);
        QCOMPARE(next_sale_tax(window.ram()), 39440);
        global_ram expected = default_ram();
        expected.tax_p = 20;
        QCOMPARE(s.folder.read_text(), ledger_text(expected)); // 66 lines again
    }

    void the_consumption_tax_rate_box_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::int32_t>("tax"); // of the next buy's commission of 1,400
        QTest::addColumn<QString>("shown");    // when the window opens again
        // An empty box and a typed 5 give the same 70, 5 % of 1,400, since 5 is the rate used when
        // none is set. They differ in what is stored and shown: no value and an empty box, against
        // a 5 of its own.
        QTest::newRow("today's") << QStringLiteral("10") << 140 << QStringLiteral("10");
        QTest::newRow("full-width") << QStringLiteral("８") << 112 << QStringLiteral("8");
        QTest::newRow("the layout's, set") << QStringLiteral("5") << 70 << QStringLiteral("5");
        QTest::newRow("none") << QString() << 70 << QString();
        QTest::newRow("negative, stored as typed")
            << QStringLiteral("-10") << -140 << QStringLiteral("-10");
    }

    // Stored on confirm with the other boxes; used only where the tax is added.
    void the_consumption_tax_rate_box() {
        QFETCH(QString, typed);
        QFETCH(std::int32_t, tax);
        QFETCH(QString, shown);
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_fee", [&](QDialog* fee) {
            retype(fee, "l_sotozei_ritu", typed);
            QCOMPARE(next_buy(window.ram()).consumption_tax, 0); // 内税, nothing stored yet
            // The option is posted by the click but the rate waits for 決定, so the figure is
            // compared only after the window has closed.
            click(fee, "k_sotozei_sw_1");
            click(fee, "k_return");
        });
        QCOMPARE(next_buy(window.ram()).consumption_tax, tax);
        // An empty box has to be stored as no rate at all, not as 0, which would make the added
        // tax 0.
        QCOMPARE(window.ram().sotozei_ritu.has_value(), !typed.isEmpty());
        through_menu(window, "m_fee", [&](QDialog* fee) {
            QCOMPARE(box(fee, "l_sotozei_ritu")->text(), shown);
            click(fee, "k_cancel");
        });
    }

    void own_tax_return_chosen_then_cancelled_stays_chosen_data() {
        QTest::addColumn<bool>("by_close_box");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }

    void own_tax_return_chosen_then_cancelled_stays_chosen() {
        QFETCH(bool, by_close_box);
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_tax", [&](QDialog* tax) {
            click(tax, "k_tax_sw_1");
            QCOMPARE(int(window.ram().tax_sw), 1);
            // Left unconfirmed on purpose: the expected ledger below still has the default rate,
            // so the 30 must be gone while the option stays.
            retype(tax, "t_tax_p", "30");
            if (by_close_box)
                tax->close();
            else
                click(tax, "k_cancel");
        });
        global_ram expected = default_ram();
        expected.tax_sw = 1;
        QCOMPARE(ledger_text(window.ram()), ledger_text(expected));
    }

    void a_tax_rate_that_is_not_a_number_stores_nothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        const QString number = QStringLiteral("数値だけを入力してください");
        const QString range = QStringLiteral("入力できる範囲を超えています");
        // Two limits apply. 2147483648 is too large as a whole number. 3000000.5 fits as one, but
        // is 3,000,000,500 in thousandths, past 2,147,483,647. A fourth decimal has no place in
        // thousandths and is refused, not rounded.
        QTest::newRow("letters") << QStringLiteral("abc") << number;
        QTest::newRow("empty") << QString() << QStringLiteral("数値を入力してください");
        QTest::newRow("beyond range") << QStringLiteral("2147483648") << range;
        QTest::newRow("four decimals")
            << QStringLiteral("20.3155") << QStringLiteral("小数点以下は3桁までです");
        QTest::newRow("beyond range in thousandths") << QStringLiteral("3000000.5") << range;
        QTest::newRow("a per cent sign") << QStringLiteral("20.315%") << number;
    }

    void a_tax_rate_that_is_not_a_number_stores_nothing() {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        session s(default_ram());
        main_window& window = *s.window;
        through_menu(window, "m_tax", [&](QDialog* tax) {
            retype(tax, "t_tax_p", typed);
            click(tax, "k_ok");
            settle();
            QVERIFY(tax->isVisible());
            // Compared while the window is still open, so the refusal itself is shown to have
            // stored nothing.
            QCOMPARE(window.ram().tax_p, 10);
            QCOMPARE(tax->focusWidget(), box(tax, "t_tax_p"));
            QCOMPARE(box(tax, "t_tax_p")->selectedText(), typed);
            QCOMPARE(box(tax, "t_tax_p")->toolTip(), reason);
            QVERIFY(note_below(tax, box(tax, "t_tax_p"), reason));
            // Typing over the selection mends it, and the reason goes.
            QTest::keyClicks(box(tax, "t_tax_p"), "15");
            QCOMPARE(box(tax, "t_tax_p")->toolTip(), QString());
            QVERIFY(!find<QLabel>(tax, "refusal_note")->isVisible());
            // The same window is confirmed a second time: a refusal must not block it once the
            // text has been mended.
            click(tax, "k_ok");
            QVERIFY(!tax->isVisible());
        });
        QCOMPARE(window.ram().tax_p, 15);
    }

    void tax_window_opens_with_no_option_for_a_switch_of_7() {
        global_ram ram = default_ram();
        ram.tax_sw = 7;
        session s(ram);
        main_window& window = *s.window;
        through_menu(window, "m_tax", [](QDialog* tax) {
            // Neither option may look chosen, since the ledger holds neither 0 nor 1.
            QCOMPARE(selected_option(tax, "k_tax_sw"), -1);
            click(tax, "k_cancel");
        });
        // Cancelling writes the 7 back unchanged, so merely looking at the window does not alter
        // the ledger.
        QCOMPARE(int(window.ram().tax_sw), 7);
    }

    // A sale of 1,000 shares bought at 1,234 and sold at 1,300 at market: consumption tax 140
    // on each commission of 1,400, a gain of 62,920 taxed 12,782 at 20.315 %.
    void todays_rates_reach_the_sale_and_survive_a_restart() {
        // A folder of its own in place of a session, because two main windows are opened on the
        // same ledger, one after the other.
        ledger_folder folder;
        folder.write(default_ram());
        // The sale brings 1,300,000 - 1,400 - 140 = 1,298,460. Less the cost of 1,235,540 that is
        // a gain of 62,920; less the tax of 12,782 the proceeds are 1,285,678 and the profit
        // 50,138, which is 4.06 % of the cost.
        const QStringList sale{"1,285,678", "1,300,000", "1,400", "140",
                               "12,782",    "50,138",    "4.06 %"};
        // The cost is 1,234,000 + 1,400 + 140, the commission being the minimum since 0.1 % is
        // only 1,234. 1,238 is the first whole price whose proceeds, after the same 1,540, cover
        // that cost: 1,237 falls 80 short.
        const QStringList position{"1,235,540", "1,234,000", "1,400", "140", "1,238"};
        const auto sell = [&](main_window& window) {
            QStringList shown, bought;
            // Set up before the click on k_uri, because that click does not return until the modal
            // sell window is closed. By then both lists are filled and can be compared.
            when_modal([&](QWidget* dialog) {
                for (const auto& [name, text] :
                     {std::pair{"l_buy_money", "1234"}, std::pair{"l_buy_num", "1000"}}) {
                    // These two boxes are editable combo boxes, so the text goes into the line
                    // edit inside them and retype cannot find them by name.
                    QLineEdit* edit = find<QComboBox>(dialog, name)->lineEdit();
                    edit->selectAll();
                    QTest::keyClicks(edit, QString::fromLatin1(text));
                }
                retype(dialog, "l_sell_money", "1300");
                click(dialog, "k_keisan");
                for (int row = 0; row < 7; ++row)
                    shown << cell_text(find<QTableWidget>(dialog, "sell_fig"), row, 1);
                for (int row = 0; row < 5; ++row)
                    bought << cell_text(find<QTableWidget>(dialog, "buy_fig"), row, 1);
                // Cancelled so that the sale is not posted, and the same calculation can be
                // repeated after the restart from the same starting point.
                click(dialog, "k_cancel");
            });
            QTest::mouseClick(find<QPushButton>(&window, "k_uri"), Qt::LeftButton);
            QCOMPARE(bought, position);
            QCOMPARE(shown, sale);
        };
        {
            // The inner scope destroys the first window before the second opens the ledger, so
            // what the second one knows has come from the file.
            main_window window(folder.ledger());
            window.show();
            through_menu(window, "m_tax", [](QDialog* tax) {
                retype(tax, "t_tax_p", "20.315");
                click(tax, "k_ok");
            });
            through_menu(window, "m_fee", [](QDialog* fee) {
                click(fee, "k_sotozei_sw_1");
                retype(fee, "l_sotozei_ritu", "10");
                click(fee, "k_return");
            });
            sell(window);
            window.close();
        }
        // The two rates follow the older layout in a section of their own: the tax in thousandths
        // of a per cent, then the consumption tax. The leading line break makes sure the 1 is a
        // whole line and not the end of a longer number.
        QVERIFY(folder.read_text().ends_with("\r\n1\r\n[rates]\r\n20315\r\n10\r\n"));

        main_window restarted(folder.ledger());
        restarted.show();
        settle();
        sell(restarted);
        through_menu(restarted, "m_tax", [](QDialog* tax) {
            QCOMPARE(box(tax, "t_tax_p")->text(), QStringLiteral("20.315"));
            click(tax, "k_cancel");
        });
        through_menu(restarted, "m_fee", [](QDialog* fee) {
            QCOMPARE(box(fee, "l_sotozei_ritu")->text(), QStringLiteral("10"));
            click(fee, "k_cancel");
        });
    }

    // 現在の税率 fills today's rates in for the user to confirm: 20.315 in the tax window, 外税
    // with 10 in the commission window. A sale of 1,100 shares bought at 1,234 and sold at
    // 1,274 at market then withholds 2,045 + 6,266 = 8,311 on its gain of 40,919.
    void todays_rates_button_fills_them_in_for_confirming() {
        session s(default_ram());
        main_window& window = *s.window;
        // The first round is cancelled to show that the button only fills in the box. The second
        // confirms the same entry, and only then do the settings change.
        through_menu(window, "m_tax", [&](QDialog* tax) {
            QCOMPARE(find<QPushButton>(tax, "k_todays_rates")->text(),
                     QStringLiteral("現在の税率(&N)"));
            QVERIFY(caption_fits(find<QPushButton>(tax, "k_todays_rates")));
            click(tax, "k_todays_rates");
            QCOMPARE(box(tax, "t_tax_p")->text(), QStringLiteral("20.315"));
            QCOMPARE(tax->focusWidget(), box(tax, "t_tax_p"));
            QCOMPARE(window.ram().tax_p_milli, std::nullopt); // not before 決定
            click(tax, "k_cancel");
        });
        QCOMPARE(ledger_text(window.ram()), ledger_text(default_ram()));
        through_menu(window, "m_tax", [&](QDialog* tax) {
            click(tax, "k_todays_rates");
            click(tax, "k_ok");
            QVERIFY(!tax->isVisible());
        });
        QCOMPARE(window.ram().tax_p, 20);
        // Both forms are stored together: 20 as the whole per cent and 20315 as the exact rate.
        QCOMPARE(window.ram().tax_p_milli, std::optional<std::int32_t>(20315));
        through_menu(window, "m_fee", [&](QDialog* fee) {
            QVERIFY(caption_fits(find<QPushButton>(fee, "k_todays_rates")));
            click(fee, "k_todays_rates");
            // In this window the button does two things: it chooses the option that adds the tax
            // and fills in the rate. Without the option the rate would have no effect on a trade.
            QCOMPARE(selected_option(fee, "k_sotozei_sw"), 1);
            QCOMPARE(box(fee, "l_sotozei_ritu")->text(), QStringLiteral("10"));
            QCOMPARE(window.ram().sotozei_ritu, std::nullopt); // the box waits for 決定
            click(fee, "k_return");
            QVERIFY(!fee->isVisible());
        });
        QCOMPARE(int(window.ram().sotozei_sw), 1);
        QCOMPARE(window.ram().sotozei_ritu, std::optional<float>(10.0f));

        QStringList shown;
        // The calculation is made in the sell window, not by run_sell, so it also shows that the
        // window reads the settings just confirmed.
        when_modal([&](QWidget* dialog) {
            for (const auto& [name, text] :
                 {std::pair{"l_buy_money", "1234"}, std::pair{"l_buy_num", "1100"}}) {
                QLineEdit* edit = find<QComboBox>(dialog, name)->lineEdit();
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            retype(dialog, "l_sell_money", "1274");
            click(dialog, "k_keisan");
            for (int row = 0; row < 7; ++row)
                shown << cell_text(find<QTableWidget>(dialog, "sell_fig"), row, 1);
            click(dialog, "k_cancel");
        });
        QTest::mouseClick(find<QPushButton>(&window, "k_uri"), Qt::LeftButton);
        // The cost is 1,357,400 + 1,400 + 140 = 1,358,940 and the sale brings 1,401,400 - 1,401 -
        // 140 = 1,399,859. The two parts of the tax are cut to whole yen separately: 2,045.95 and
        // 6,266.74 give 8,311, where 20.315 % in one step would give 8,312. That leaves 32,608 of
        // the gain of 40,919.
        QCOMPARE(shown, QStringList({"1,391,548", "1,401,400", "1,401", "140", "8,311", "32,608",
                                     "2.4 %"}));
    }

    void settings_reach_the_ledger_and_survive_a_restart() {
        ledger_folder folder;
        folder.write(default_ram());
        // Written out by hand from the defaults, one setting of each kind: an option, a table fee
        // and a tax rate. Anything else that changes in the file fails the comparison.
        global_ram expected = default_ram();
        expected.fee_sw = 1;
        expected.fix_fee[1] = 180;
        expected.tax_p = 20;
        {
            main_window window(folder.ledger());
            window.show();
            through_menu(window, "m_fee", [](QDialog* fee) {
                click(fee, "k_sw_1");
                // Row 1 is the one the 200,000 yen buy falls in, so the changed fee shows up in
                // next_buy after the restart.
                retype(fee, "l_fix_fee1", "180");
                click(fee, "k_return");
            });
            through_menu(window, "m_tax", [](QDialog* tax) {
                retype(tax, "t_tax_p", "20");
                click(tax, "k_ok");
            });
            window.close();
        }
        // A whole rate and no consumption tax rate of its own add no section for rates, so the
        // text is that of the plain layout.
        QCOMPARE(folder.read_text(), ledger_text(expected));

        main_window restarted(folder.ledger());
        restarted.show();
        QCOMPARE(next_buy(restarted.ram()).commission, 180);
        // By the table both sides pay less: 800 for the buy, 950 for the sale.
        QCOMPARE(next_sale_tax(restarted.ram()), 39650);
        through_menu(restarted, "m_fee", [](QDialog* fee) {
            QCOMPARE(selected_option(fee, "k_sw"), 1);
            QCOMPARE(box(fee, "l_fix_fee1")->text(), QStringLiteral("180"));
            click(fee, "k_cancel");
        });
        through_menu(restarted, "m_tax", [](QDialog* tax) {
            QCOMPARE(box(tax, "t_tax_p")->text(), QStringLiteral("20"));
            click(tax, "k_cancel");
        });
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included below, after the class is complete; without it the test's meta-object is
// undefined at link time.
TORUMEA_UI_TEST_MAIN(settings_windows_test)
#include "settings_windows_test.moc"
