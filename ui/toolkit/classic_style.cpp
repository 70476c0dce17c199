#include "ui/toolkit/classic_style.h"

#include "ui/toolkit/toolkit.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace torumea {

namespace {

// The caption starts this far from the frame's left edge, with the line left open for this
// much on each side of its text.
constexpr int caption_indent_twips = 90;
constexpr int caption_gap_twips = 30;
// The etched border: a shadow line with a light line beside it.
constexpr int border_px = 2;
// The lowest option buttons the layouts place; every circle is drawn at most this high, so
// that all of them look alike and none is cut.
constexpr int lowest_option_twips = 180;

struct frame_geometry {
    QRect border;  // the rectangle the border is drawn on
    QRect caption; // empty without a caption
    QRect inside;  // within the border, where the frame's controls go (clear of the caption)
};

// The classic frame: the border line runs through the middle of the caption.
frame_geometry frame_geometry_of(const QStyleOptionGroupBox& box) {
    frame_geometry g;
    g.border = box.rect;
    if (!box.text.isEmpty()) {
        const QFontMetrics& metrics = box.fontMetrics;
        const int gap = twips_to_px(caption_gap_twips);
        const int text_width = metrics.size(Qt::TextShowMnemonic, box.text).width();
        g.caption = QRect(box.rect.left() + twips_to_px(caption_indent_twips), box.rect.top(),
                          text_width + 2 * gap, metrics.height())
                        .intersected(box.rect);
        g.border.setTop(box.rect.top() + (metrics.height() - border_px) / 2);
    }
    g.inside = g.border.adjusted(border_px, border_px, -border_px, -border_px);
    return g;
}

// Frames without a check box; a checkable one is left to the base style.
const QStyleOptionGroupBox* plain_frame(QStyle::ComplexControl control,
                                        const QStyleOptionComplex* option) {
    if (control != QStyle::CC_GroupBox) return nullptr;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox) ? box : nullptr;
}

class classic_style : public QProxyStyle {
public:
    classic_style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
            return std::min(base, twips_to_px(lowest_option_twips));
        return base;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (const QStyleOptionGroupBox* box = plain_frame(control, option)) {
            const frame_geometry g = frame_geometry_of(*box);
            if (sub == SC_GroupBoxFrame) return g.border;
            if (sub == SC_GroupBoxLabel) return g.caption;
            if (sub == SC_GroupBoxContents) return g.inside;
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_RadioButtonLabel || !button ||
            button->fontMetrics.height() <= button->rect.height()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // A button lower than the caption's line: centre what the caption draws instead,
        // which fits where the whole line would be cut.
        const QFontMetrics& metrics = button->fontMetrics;
        const QRect ink = metrics.tightBoundingRect(button->text);
        // Odd room goes above: glyphs blend a little into the row over their top.
        const int baseline =
            button->rect.top() + (button->rect.height() - ink.height() + 1) / 2 - ink.top();
        QStyleOptionButton lowered(*button);
        lowered.rect.setTop(baseline - metrics.ascent());
        lowered.rect.setHeight(metrics.height());
        QProxyStyle::drawControl(element, &lowered, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const QStyleOptionGroupBox* box = plain_frame(control, option);
        if (!box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const frame_geometry g = frame_geometry_of(*box);
        painter->save();
        if (!g.caption.isEmpty()) painter->setClipRegion(QRegion(box->rect).subtracted(g.caption));
        qDrawShadeRect(painter, g.border, box->palette, true, 1, 0);
        painter->restore();
        if (!g.caption.isEmpty())
            drawItemText(painter, g.caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                         box->state & State_Enabled, box->text, QPalette::WindowText);
    }
};

} // namespace

QStyle* make_classic_style() {
    return new classic_style;
}

} // namespace torumea
