#include "ui/toolkit/help_window.h"

#include "ui/texts/captions.h"
#include "ui/toolkit/toolkit.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace torumea {

namespace {

const char* const window_name = "help";
// A page of the manual at a comfortable reading width, in twips.
constexpr int reading_width = 10800;
constexpr int reading_height = 10080;

QString caption() {
    return QStringLiteral("トルメア 操作説明書");
}
QString back_caption() {
    return QStringLiteral("戻る(&B)");
}
QString forward_caption() {
    return QStringLiteral("進む(&F)");
}
QString contents_caption() {
    return QStringLiteral("目次(&M)");
}

// The manual's pictures drawn no wider than the page: they are taken at twice a screen's
// pixels, and a text browser draws a picture at its own size.
class manual_view : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        const QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) return loaded;
        QImage picture;
        if (loaded.canConvert<QByteArray>()) picture.loadFromData(loaded.toByteArray());
        if (picture.isNull()) return loaded;
        const int room = std::max(viewport()->width() - 2 * twips_to_px(720), 1);
        if (picture.width() > room) picture.setDevicePixelRatio(qreal(picture.width()) / room);
        return picture;
    }
};

} // namespace

help_window::help_window(QWidget* parent, const QString& path)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint) {
    setObjectName(QString::fromLatin1(window_name));
    setWindowTitle(caption());

    view_ = new manual_view(this);
    view_->setObjectName(QStringLiteral("help_view"));
    // Links out of the manual go to the desktop's browser; its own pages open here.
    view_->setOpenExternalLinks(true);

    QPushButton* k_back = make_layout_button(this, "k_back", back_caption());
    QPushButton* k_forward = make_layout_button(this, "k_forward", forward_caption());
    QPushButton* k_contents = make_layout_button(this, "k_contents", contents_caption());
    QPushButton* k_close = make_layout_button(this, "k_close", captions::close());
    k_back->setEnabled(false);
    k_forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(k_back);
    buttons->addWidget(k_forward);
    buttons->addWidget(k_contents);
    buttons->addStretch();
    buttons->addWidget(k_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view_);

    connect(view_, &QTextBrowser::backwardAvailable, k_back, &QWidget::setEnabled);
    connect(view_, &QTextBrowser::forwardAvailable, k_forward, &QWidget::setEnabled);
    connect(k_back, &QPushButton::clicked, view_, &QTextBrowser::backward);
    connect(k_forward, &QPushButton::clicked, view_, &QTextBrowser::forward);
    connect(k_contents, &QPushButton::clicked, view_, &QTextBrowser::home);
    connect(k_close, &QPushButton::clicked, this, &QDialog::reject);

    QSize wanted(twips_to_px(reading_width), twips_to_px(reading_height));
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(wanted);
    // Once the window has its size, which the pictures are fitted to.
    layout->activate();
    view_->setSource(QUrl::fromLocalFile(path));
    view_->setFocus();
}

void show_help_window(QWidget* parent, const QString& path) {
    auto* open = parent->findChild<help_window*>(QString::fromLatin1(window_name));
    if (!open) open = new help_window(parent, path);
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace torumea
